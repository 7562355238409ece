// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "GameText.h"
#include "WorldClock.h"

namespace vellmora::sim {

// The game's window class and title: the modifier finds the game by them.
inline constexpr wchar_t kGameWindowClass[] = L"QRX7A--NORVANTA.sh";

// The game's Win32 window: draws the live values from game memory with GDI and hands the
// game's keys (B, D, Space, M) to the world. The world's clock runs on the window's timer.
class GameWindow {
 public:
  // `firstPaint` runs once, when the window has been drawn for the first time.
  GameWindow(GameWorld& world, const GameTextDecoder& decoder, std::function<void()> firstPaint);
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;
  ~GameWindow();

  // False when Windows refused the class or the window.
  bool Create(HINSTANCE instance);
  void Show();

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  void Paint();
  bool KeyDown(WPARAM virtualKey);
  // Says on standard output which font draws the window and how many of the characters of
  // `lines` it has no glyph for (drawn as empty boxes).
  static void ReportFont(HDC dc, const std::vector<std::wstring>& lines);

  GameWorld& world_;
  const GameTextDecoder& decoder_;
  WorldClock clock_;
  std::function<void()> first_paint_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  int ticks_ = 0;
};

}  // namespace vellmora::sim
