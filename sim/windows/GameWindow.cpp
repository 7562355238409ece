// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameWindow.h"

#include <cinttypes>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "CodePageDecoder.h"
#include "GameWorld.h"
#include "WorldClock.h"

namespace vellmora::sim {

namespace {

constexpr UINT_PTR kClockTimer = 1;
// The window is redrawn every fourth clock tick (200 ms), as the Linux window refreshes.
constexpr int kTicksPerRedraw = 4;
constexpr int kLineHeight = 18;

std::string PlayTimeText(double seconds) {
  if (!(seconds >= 0 && seconds < 1e12)) {
    return std::to_string(seconds);
  }
  const auto total = static_cast<long long>(seconds);
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  return text;
}

std::string HexText(GameAddress address) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08" PRIx32, address);
  return text;
}

// Windows' own Chinese interface fonts first; under Wine none of them is there, and any font of
// the GB2312 character set is taken, which Wine finds among the system's fonts (fontconfig:
// WenQuanYi Micro Hei, Noto Sans CJK...). The default GUI font has no Chinese glyphs there.
constexpr const wchar_t* kChineseFaces[] = {L"Microsoft YaHei", L"SimSun", L"WenQuanYi Micro Hei",
                                            L"Noto Sans CJK SC"};
constexpr int kFontHeight = 15;

int CALLBACK FaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool FaceInstalled(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = GB2312_CHARSET;
  wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, &FaceFound, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

HFONT CreateChineseFont() {
  LOGFONTW wanted{};
  wanted.lfHeight = -kFontHeight;
  wanted.lfWeight = FW_NORMAL;
  wanted.lfCharSet = GB2312_CHARSET;
  wanted.lfOutPrecision = OUT_TT_PRECIS;
  wanted.lfQuality = ANTIALIASED_QUALITY;
  for (const wchar_t* face : kChineseFaces) {
    if (FaceInstalled(face)) {
      wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
      break;
    }
  }
  return CreateFontIndirectW(&wanted);
}

std::string Utf8(const std::wstring& wide) {
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

bool ModifierHeld() {
  return (GetKeyState(VK_CONTROL) & 0x8000) != 0 || (GetKeyState(VK_SHIFT) & 0x8000) != 0 ||
         (GetKeyState(VK_MENU) & 0x8000) != 0;
}

}  // namespace

GameWindow::GameWindow(GameWorld& world, const GameTextDecoder& decoder,
                       std::function<void()> firstPaint)
    : world_(world), decoder_(decoder), clock_(world), first_paint_(std::move(firstPaint)) {}

GameWindow::~GameWindow() {
  if (window_ != nullptr) {
    DestroyWindow(window_);
  }
  if (font_ != nullptr) {
    DeleteObject(font_);
  }
}

bool GameWindow::Create(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &GameWindow::Procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kGameWindowClass;
  if (RegisterClassExW(&windowClass) == 0) {
    return false;
  }
  font_ = CreateChineseFont();
  window_ = CreateWindowExW(0, kGameWindowClass, kGameWindowClass, WS_OVERLAPPEDWINDOW, 40, 40, 560,
                            520, nullptr, nullptr, instance, this);
  return window_ != nullptr;
}

void GameWindow::Show() {
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  SetTimer(window_, kClockTimer, WorldClock::kTickMilliseconds, nullptr);
}

LRESULT CALLBACK GameWindow::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
    auto* self = static_cast<GameWindow*>(create->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<GameWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return self != nullptr ? self->Handle(message, w, l) : DefWindowProcW(window, message, w, l);
}

LRESULT GameWindow::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_TIMER:
      if (w != kClockTimer) {
        break;
      }
      clock_.Tick();
      if (++ticks_ % kTicksPerRedraw == 0) {
        InvalidateRect(window_, nullptr, TRUE);
      }
      return 0;
    case WM_KEYDOWN:
      if (!ModifierHeld() && KeyDown(w)) {
        InvalidateRect(window_, nullptr, TRUE);
        return 0;
      }
      break;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_DESTROY:
      KillTimer(window_, kClockTimer);
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, w, l);
}

bool GameWindow::KeyDown(WPARAM virtualKey) {
  switch (virtualKey) {
    case 'B':
      return world_.HandleKey(GameKey::kBattle);
    case 'D':
      return world_.HandleKey(GameKey::kDrain);
    case VK_SPACE:
      return world_.HandleKey(GameKey::kAction);
    case 'M':
      return world_.HandleKey(GameKey::kMapMode);
    default:
      return false;
  }
}

void GameWindow::ReportFont(HDC dc, const std::vector<std::wstring>& lines) {
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  int characters = 0;
  int missing = 0;
  for (const std::wstring& line : lines) {
    std::vector<WORD> glyphs(line.size());
    if (line.empty() || GetGlyphIndicesW(dc, line.c_str(), static_cast<int>(line.size()),
                                         glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR) {
      continue;
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] != L' ') {
        ++characters;
        missing += glyphs[i] == 0xFFFF ? 1 : 0;
      }
    }
  }
  std::printf("vellmora-sim font: %s, %d of %d characters without a glyph\n", Utf8(face).c_str(),
              missing, characters);
  std::fflush(stdout);
}

void GameWindow::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  std::vector<std::string> lines{
      "版本 " + decoder_.ToUtf8(world_.VersionText()) + "   游戏时间 " +
          PlayTimeText(world_.PlayTime()),
      std::string("状态 ") + (world_.InBattle() ? "战斗中" : "非战斗") + "   战斗对象 " +
          HexText(world_.BattleObject()) + "   队长位置 " + HexText(world_.LeaderSlot()),
      "随机种子 " + std::to_string(world_.seed()),
  };
  for (std::string& line : world_.StatusLines()) {
    lines.push_back(std::move(line));
  }
  lines.emplace_back("B: 切换战斗");
  for (std::string& help : world_.KeyHelp()) {
    lines.push_back(std::move(help));
  }
  SetBkMode(dc, TRANSPARENT);
  const HGDIOBJ previousFont = font_ != nullptr ? SelectObject(dc, font_) : nullptr;
  std::vector<std::wstring> texts;
  int y = 8;
  for (const std::string& line : lines) {
    texts.push_back(Utf16(line));
    TextOutW(dc, 8, y, texts.back().c_str(), static_cast<int>(texts.back().size()));
    y += kLineHeight;
  }
  if (first_paint_) {
    ReportFont(dc, texts);
  }
  if (previousFont != nullptr) {
    SelectObject(dc, previousFont);
  }
  EndPaint(window_, &paint);
  if (first_paint_) {
    const std::function<void()> announce = std::move(first_paint_);
    first_paint_ = nullptr;
    announce();
  }
}

}  // namespace vellmora::sim
