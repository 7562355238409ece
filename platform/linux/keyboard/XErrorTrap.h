// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <X11/Xlib.h>

namespace vellmora {

// Xlib hands every failed request of the process to one handler, and its
// default ends the program: a key sent to a keycode the current mapping no
// longer has (BadValue) would take the tool down. While a trap lives, errors
// of its display's requests are counted and dropped; errors of any other
// connection go on to the handler that was there before the first trap. The
// trap syncs before it lets go, so no error of the requests made under it can
// arrive after it. Traps nest. Xlib's handler is a plain function: the active
// trap is found through a thread-local pointer, so the display must be used
// from one thread (the window's).
class XErrorTrap {
 public:
  explicit XErrorTrap(Display* display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Errors of the display's requests caught so far; a sync first, so every
  // request made before the call has been answered.
  int Errors();

 private:
  static int Handle(Display* display, XErrorEvent* error);

  Display* display_;
  XErrorTrap* outer_;
  XErrorHandler previous_;
  int errors_ = 0;
};

}  // namespace vellmora
