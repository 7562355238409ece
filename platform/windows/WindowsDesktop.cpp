// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/WindowsDesktop.h"

#include <windows.h>
// Toolhelp needs the types of windows.h.
#include <tlhelp32.h>

#include <array>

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

BOOL CALLBACK AddVisibleWindow(HWND window, LPARAM list) {
  // A minimised window keeps WS_VISIBLE: it is visible in the sense the game's tools use.
  if (!::IsWindowVisible(window)) {
    return TRUE;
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
  reinterpret_cast<std::vector<WindowEntry>*>(list)->push_back(std::move(entry));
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

std::vector<WindowEntry> WindowsDesktop::VisibleWindowsOfClass(const std::string& className) {
  // FindWindowExW walks the top-level windows of one class in z-order, as EnumWindows walks
  // them all, without asking for each window's style.
  const std::wstring wideClass = WideFromUtf8(className);
  std::vector<WindowEntry> windows;
  for (HWND window = ::FindWindowExW(nullptr, nullptr, wideClass.c_str(), nullptr); window;
       window = ::FindWindowExW(nullptr, window, wideClass.c_str(), nullptr)) {
    AddVisibleWindow(window, reinterpret_cast<LPARAM>(&windows));
  }
  return windows;
}

uint32_t WindowsDesktop::WindowProcessId(WindowHandle window) {
  DWORD processId = 0;
  if (window == 0 || ::GetWindowThreadProcessId(WindowOf(window), &processId) == 0) {
    return 0;
  }
  return processId;
}

WindowHandle WindowsDesktop::ForegroundWindow() {
  const HWND foreground = ::GetForegroundWindow();
  if (!foreground) {
    return 0;
  }
  const HWND topLevel = ::GetAncestor(foreground, GA_ROOT);
  return HandleOf(topLevel ? topLevel : foreground);
}

}  // namespace vellmora
