// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

// Windows a test makes on the X server through a connection of its own, to
// see them through the backend's connection. Every call waits until the server
// has carried it out. Closing the connection destroys the windows.
namespace vellmora {

class X11TestWindows {
 public:
  // Connects to `displayName`, or to $DISPLAY when null; null when there is no X server.
  static std::unique_ptr<X11TestWindows> Connect(const char* displayName = nullptr);
  struct Connection;  // the open Display, defined with the Xlib calls
  explicit X11TestWindows(std::unique_ptr<Connection> connection);
  ~X11TestWindows();
  X11TestWindows(const X11TestWindows&) = delete;
  X11TestWindows& operator=(const X11TestWindows&) = delete;

  // A new unmapped window, top-level when `parent` is 0.
  uint32_t Create(uint32_t parent = 0);
  // WM_CLASS "instance\0className\0".
  void SetClass(uint32_t window, std::string_view instance, std::string_view className);
  // _NET_WM_NAME as UTF8_STRING.
  void SetUtf8Title(uint32_t window, std::string_view title);
  // WM_NAME as STRING (Latin-1), the only title of old clients.
  void SetLatin1Name(uint32_t window, std::string_view latin1);
  // WM_STATE, as a window manager marks the client windows it manages: NormalState (1)
  // while shown, IconicState (3) while minimised, WithdrawnState (0).
  void SetWmState(uint32_t window, long state = 1);
  void SetDeclaredPid(uint32_t window, uint32_t pid);

  // Maps the window (also one of another client) and waits for its MapNotify; false when it
  // does not come.
  bool MapAndWait(uint32_t window);
  void Unmap(uint32_t window);
  void Raise(uint32_t window);
  // Gives the window the input focus; 0 takes the focus from every window.
  void Focus(uint32_t window);
  // Moves the pointer to (x, y) in the window, as a hand on the mouse does.
  void MovePointerInto(uint32_t window, int x, int y);
  void Destroy(uint32_t window);
  // Sets _NET_ACTIVE_WINDOW on the root, as a window manager does; 0 removes it.
  void SetActiveWindow(uint32_t window);
  // Whether a window manager announces itself on the root window.
  bool WindowManagerRunning();

 private:
  std::unique_ptr<Connection> connection_;
};

}  // namespace vellmora
