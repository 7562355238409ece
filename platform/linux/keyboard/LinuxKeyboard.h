// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Keyboard.h"
#include "platform/linux/DisplayRetry.h"

namespace vellmora {

// Key state and key sending on the X display.
//
// Key state is a copy of the server's keymap (XQueryKeymap) that XInput 2 raw
// key events keep current: a read costs one non-blocking look at the
// connection instead of a round trip to the server, and the arrival of key
// events can be watched (NotifyKeyChanges), whichever window has the focus. A
// server without XInput 2.1 is asked for the whole keymap on every read, and
// key changes are not told. Key events go out through the XTest extension.
//
// Each Windows virtual key maps to X keysyms and those to the display's
// keycodes. The table follows the keyboard mapping: it is built when the
// connection opens and again on each mapping notice (xmodmap, a layout switch,
// XWayland taking over the keymap of the keyboard that types), never polled.
// Key state is kept by keycode and read through the table as it is then; a key
// is sent on the keycode the current mapping gives it, and a key the mapping
// lacks borrows an empty keycode while it is held. X errors of the keyboard's
// own requests are caught, never fatal. Characters and scan codes are what
// Windows reports for a US keyboard and need no display.
//
// The object opens an X connection of its own and keeps it; every call must
// come from one thread (the window's thread). Without a display every key
// reads as up and sent events go nowhere.
class LinuxKeyboard final : public Keyboard {
 public:
  // Where key state comes from: key events where the server offers them, or
  // a keymap query on every read.
  enum class StateSource { KeyEvents, KeymapQuery };

  // Connects to the X display `displayName`, or to $DISPLAY when null.
  explicit LinuxKeyboard(const char* displayName = nullptr,
                         StateSource source = StateSource::KeyEvents);
  ~LinuxKeyboard() override;
  LinuxKeyboard(const LinuxKeyboard&) = delete;
  LinuxKeyboard& operator=(const LinuxKeyboard&) = delete;

  // Whether the X display is open. One that could not be opened is tried again by the
  // key reads and sends, at most once a second (the X server may have been starting or
  // resetting); until then keys read as up.
  bool hasDisplay() const { return display_ != nullptr; }
  // Whether key events can be sent (the display offers XTest).
  bool canSend() const;
  // Where the key state actually comes from.
  StateSource stateSource() const;
  // Whether the mapping comes from the XKB extension (its notices and its
  // keymap); without it, from the core protocol's.
  bool usesXkb() const;
  // How often the keyboard mapping has been read from the server: once at the
  // start and once per batch of mapping notices.
  int mappingReads() const;

  bool IsKeyDown(int virtualKey) override;
  KeyStates ReadKeyStates() override;
  // Only while key state comes from key events; the calling thread must run
  // a Qt event loop.
  bool NotifyKeyChanges(std::function<void()> changed) override;
  void SendKeyEvent(int virtualKey, uint8_t scanCode, bool extended, bool down) override;
  uint32_t CharacterOfKey(int virtualKey) override;
  uint8_t ScanCodeOfKey(int virtualKey) override;

 private:
  // The connection and the keycode map. Defined in the source file so that
  // Xlib's macros stay out of this header.
  class X11Display;
  X11Display* Connected();

  std::optional<std::string> displayName_;  // none: $DISPLAY
  StateSource source_;
  DisplayRetry retry_;
  std::unique_ptr<X11Display> display_;
};

}  // namespace vellmora
