// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace vellmora {

// The face GDI draws a font of this family with: the family itself where it is installed, else
// the face GDI substitutes for it (for "MS Shell Dlg" the system's dialog font). Empty when GDI
// gives none.
std::wstring GdiFaceOf(const std::wstring& family);

// Qt for Windows takes its widgets' fonts from the system: under Wine their family is "MS Shell
// Dlg", a name GDI resolves through its substitutes (to Tahoma, which Wine ships in a package of
// its own). Qt's font list holds only the faces GDI enumerates, and it has none for the alias or
// for a substitute that is not installed: Qt then draws with the first family it knows,
// on a Linux machine often DejaVu Math TeX Gyre, whose glyph box is four times its line. A line
// edit centres its text line on that box and draws the text above itself: every number box of
// the window stays empty, although it holds the game's value. Each of the names Windows gives
// its interface fonts that Qt does not know is drawn with the face GDI draws it with, as every
// other Windows program shows it; a name Qt knows (on Windows "Segoe UI" and the like) keeps
// its own face. Does nothing without the application object; called before any widget exists.
void DrawUiFontsWithGdiFaces();

}  // namespace vellmora
