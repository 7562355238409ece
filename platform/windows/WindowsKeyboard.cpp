// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/WindowsKeyboard.h"

#include <windows.h>

#include <atomic>

namespace vellmora {

namespace {

bool IsVirtualKey(int virtualKey) {
  return virtualKey >= 1 && virtualKey <= 255;
}

constexpr UINT kKeysChanged = WM_APP + 1;
constexpr UINT_PTR kAgainTimer = 1;
constexpr UINT kAgainMs = 15;
constexpr wchar_t kWindowClass[] = L"VellmoraKeyChanges";

// The window the hook passes key events to: one keyboard of the process is told at a time.
std::atomic<HWND> toldWindow{nullptr};

// A key held down repeats its key-down event some 30 times a second; a key-down of a key whose
// last event was a key-down this recently is such a repeat and changes nothing. (A key-up that
// never came, as on a switch to the secure desktop, then holds up a new press of the key no
// longer than this.)
constexpr DWORD kRepeatWithinMs = 600;

LRESULT CALLBACK KeyboardHook(int code, WPARAM message, LPARAM event) {
  if (code == HC_ACTION) {
    // Only the hook's thread runs this.
    static DWORD lastDownAt[256];
    static bool down[256];
    const auto& key = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(event);
    const size_t virtualKey = key.vkCode & 0xFF;
    const bool goesDown = (key.flags & LLKHF_UP) == 0;
    const bool repeat =
        goesDown && down[virtualKey] && key.time - lastDownAt[virtualKey] < kRepeatWithinMs;
    down[virtualKey] = goesDown;
    if (goesDown) {
      lastDownAt[virtualKey] = key.time;
    }
    const HWND window = toldWindow.load();
    if (window && !repeat) {
      ::PostMessageW(window, kKeysChanged, 0, 0);
    }
  }
  return ::CallNextHookEx(nullptr, code, message, event);
}

// The hook's thread: sets the hook, says whether it could (through `ready`), and runs the
// message loop the hook needs until it is told to quit.
struct HookStart {
  HANDLE ready = nullptr;
  bool hooked = false;
};

DWORD WINAPI RunHook(void* parameter) {
  auto* start = static_cast<HookStart*>(parameter);
  MSG message;
  ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, for WM_QUIT
  const HHOOK hook =
      ::SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, ::GetModuleHandleW(nullptr), 0);
  start->hooked = hook != nullptr;
  ::SetEvent(start->ready);
  if (!hook) {
    return 1;
  }
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::DispatchMessageW(&message);
  }
  ::UnhookWindowsHookEx(hook);
  return 0;
}

LRESULT CALLBACK TellingWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* keyboard = reinterpret_cast<WindowsKeyboard*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (keyboard && message == kKeysChanged) {
    keyboard->KeysChanged(false);
    return 0;
  }
  if (keyboard && message == WM_TIMER && wParam == kAgainTimer) {
    keyboard->KeysChanged(true);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

WindowsKeyboard::~WindowsKeyboard() {
  StopTelling();
}

bool WindowsKeyboard::IsKeyDown(int virtualKey) {
  // The high bit is the key's state now; the low bit (pressed since the last call) is shared
  // by every program and means nothing here.
  return IsVirtualKey(virtualKey) && (::GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

KeyStates WindowsKeyboard::ReadKeyStates() {
  return ReadKeys(KeyStates().set().reset(0));
}

KeyStates WindowsKeyboard::ReadKeys(const KeyStates& keys) {
  KeyStates states;
  for (int key = 1; key <= 255; ++key) {
    if (keys.test(static_cast<size_t>(key))) {
      states[static_cast<size_t>(key)] = (::GetAsyncKeyState(key) & 0x8000) != 0;
    }
  }
  return states;
}

bool WindowsKeyboard::NotifyKeyChanges(std::function<void()> changed) {
  StopTelling();
  if (!changed) {
    return true;
  }
  const HINSTANCE module = ::GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = TellingWindowProcedure;
  windowClass.hInstance = module;
  windowClass.lpszClassName = kWindowClass;
  ::RegisterClassW(&windowClass);  // fails harmlessly when registered before
  const HWND window = ::CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        module, nullptr);
  if (!window) {
    return false;
  }
  HWND none = nullptr;
  if (!toldWindow.compare_exchange_strong(none, window)) {
    ::DestroyWindow(window);  // another keyboard of the process is told
    return false;
  }
  ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  window_ = window;
  HookStart start;
  start.ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD threadId = 0;
  hookThread_ = ::CreateThread(nullptr, 0, RunHook, &start, 0, &threadId);
  if (hookThread_) {
    ::WaitForSingleObject(start.ready, INFINITE);
  }
  ::CloseHandle(start.ready);
  hookThreadId_ = threadId;
  if (!hookThread_ || !start.hooked) {
    StopTelling();
    return false;
  }
  changed_ = std::move(changed);
  return true;
}

void WindowsKeyboard::KeysChanged(bool again) {
  if (again) {
    ::KillTimer(static_cast<HWND>(window_), kAgainTimer);
  } else {
    ::SetTimer(static_cast<HWND>(window_), kAgainTimer, kAgainMs, nullptr);
  }
  if (changed_) {
    changed_();
  }
}

void WindowsKeyboard::StopTelling() {
  changed_ = nullptr;
  if (hookThread_) {
    ::PostThreadMessageW(hookThreadId_, WM_QUIT, 0, 0);
    ::WaitForSingleObject(static_cast<HANDLE>(hookThread_), INFINITE);
    ::CloseHandle(static_cast<HANDLE>(hookThread_));
    hookThread_ = nullptr;
    hookThreadId_ = 0;
  }
  if (window_) {
    HWND window = static_cast<HWND>(window_);
    toldWindow.compare_exchange_strong(window, nullptr);
    ::DestroyWindow(static_cast<HWND>(window_));
    window_ = nullptr;
  }
}

void WindowsKeyboard::SendKeyEvent(int virtualKey, uint8_t scanCode, bool extended, bool down) {
  if (!IsVirtualKey(virtualKey)) {
    return;
  }
  const DWORD flags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (down ? 0 : KEYEVENTF_KEYUP);
  ::keybd_event(static_cast<BYTE>(virtualKey), scanCode, flags, 0);
}

uint32_t WindowsKeyboard::CharacterOfKey(int virtualKey) {
  return IsVirtualKey(virtualKey)
             ? ::MapVirtualKeyA(static_cast<UINT>(virtualKey), MAPVK_VK_TO_CHAR)
             : 0;
}

uint8_t WindowsKeyboard::ScanCodeOfKey(int virtualKey) {
  return IsVirtualKey(virtualKey) ? static_cast<uint8_t>(::MapVirtualKeyA(
                                        static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC))
                                  : 0;
}

}  // namespace vellmora
