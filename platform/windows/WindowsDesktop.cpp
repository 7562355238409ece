// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/WindowsDesktop.h"

#include <windows.h>
// Toolhelp needs the types of windows.h.
#include <tlhelp32.h>

#include <array>
#include <optional>

#include "platform/windows/WideText.h"

namespace vellmora {

namespace {

// Longest class name or title a window entry carries, in bytes of UTF-8.
constexpr size_t kWindowTextLimit = 255;

HWND WindowOf(WindowHandle window) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(window));
}

WindowHandle HandleOf(HWND window) {
  return static_cast<WindowHandle>(reinterpret_cast<uintptr_t>(window));
}

// The window's entry when it is visible; a minimised window keeps WS_VISIBLE, so it is visible
// in the sense the game's tools use.
std::optional<WindowEntry> VisibleWindowEntry(HWND window) {
  if (!::IsWindowVisible(window)) {
    return std::nullopt;
  }
  WindowEntry entry;
  entry.window = HandleOf(window);
  DWORD processId = 0;
  entry.threadId = ::GetWindowThreadProcessId(window, &processId);
  entry.processId = processId;
  std::array<wchar_t, 256> text{};
  const int classLength = ::GetClassNameW(window, text.data(), static_cast<int>(text.size()));
  entry.className = Utf8FromWide(
      {text.data(), static_cast<size_t>(classLength > 0 ? classLength : 0)}, kWindowTextLimit);
  const int titleLength = ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  entry.title = Utf8FromWide({text.data(), static_cast<size_t>(titleLength > 0 ? titleLength : 0)},
                             kWindowTextLimit);
  return entry;
}

BOOL CALLBACK AddVisibleWindow(HWND window, LPARAM list) {
  if (std::optional<WindowEntry> entry = VisibleWindowEntry(window)) {
    reinterpret_cast<std::vector<WindowEntry>*>(list)->push_back(std::move(*entry));
  }
  return TRUE;
}

}  // namespace

std::vector<ProcessEntry> WindowsDesktop::Processes() {
  std::vector<ProcessEntry> processes;
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    return processes;
  }
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
       more = ::Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID != 0) {
      processes.push_back({entry.th32ProcessID, Utf8FromWide(entry.szExeFile)});
    }
  }
  ::CloseHandle(snapshot);
  return processes;
}

std::vector<WindowEntry> WindowsDesktop::VisibleWindows() {
  // EnumWindows walks the top-level windows from the top of the z-order down.
  std::vector<WindowEntry> windows;
  ::EnumWindows(&AddVisibleWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

void WindowsDesktop::VisitVisibleWindowsOfClass(
    const std::string& className, const std::function<bool(const WindowEntry&)>& visit) {
  // FindWindowExW walks the top-level windows of one class in z-order, as EnumWindows walks
  // them all, without asking for each window's style; the walk asks for no window past the one
  // `visit` stops at.
  const std::wstring wideClass = WideFromUtf8(className);
  for (HWND window = ::FindWindowExW(nullptr, nullptr, wideClass.c_str(), nullptr); window;
       window = ::FindWindowExW(nullptr, window, wideClass.c_str(), nullptr)) {
    const std::optional<WindowEntry> entry = VisibleWindowEntry(window);
    if (entry && !visit(*entry)) {
      return;
    }
  }
}

uint32_t WindowsDesktop::WindowProcessId(WindowHandle window) {
  DWORD processId = 0;
  if (window == 0 || ::GetWindowThreadProcessId(WindowOf(window), &processId) == 0) {
    return 0;
  }
  return processId;
}

WindowHandle WindowsDesktop::ForegroundWindow() {
  // The foreground window is always a top-level window (a child window is never activated).
  return HandleOf(::GetForegroundWindow());
}

}  // namespace vellmora
