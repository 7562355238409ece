// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace vellmora::sim {

// The class the game's window shows to X11 when it runs under Wine: Wine sets both parts of
// WM_CLASS to the program's file name, whatever the Windows class is.
inline constexpr char kWineWindowClass[] = "qrx7a.exe";

// Sets both parts of the window's WM_CLASS (instance and class). Creates the native window
// when it does not exist yet. False when the window is not on an X11 display.
bool SetWindowClass(QWidget& window, const char* className);

}  // namespace vellmora::sim
