// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/keyboard/XErrorTrap.h"

namespace vellmora {

namespace {
thread_local XErrorTrap* activeTrap = nullptr;
}  // namespace

XErrorTrap::XErrorTrap(Display* display)
    : display_(display), outer_(activeTrap), previous_(XSetErrorHandler(&Handle)) {
  activeTrap = this;
}

XErrorTrap::~XErrorTrap() {
  XSync(display_, False);
  activeTrap = outer_;
  XSetErrorHandler(previous_);
}

int XErrorTrap::Errors() {
  XSync(display_, False);
  return errors_;
}

int XErrorTrap::Handle(Display* display, XErrorEvent* error) {
  XErrorTrap* outermost = nullptr;
  for (XErrorTrap* trap = activeTrap; trap != nullptr; trap = trap->outer_) {
    if (trap->display_ == display) {
      ++trap->errors_;
      return 0;
    }
    outermost = trap;
  }
  // Not ours: the handler the first trap found (Xlib's default ends the program, as it
  // would have without the trap).
  const XErrorHandler previous = outermost != nullptr ? outermost->previous_ : nullptr;
  if (previous != nullptr && previous != &Handle) {
    return previous(display, error);
  }
  return 0;
}

}  // namespace vellmora
