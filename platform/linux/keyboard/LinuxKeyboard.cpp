#include "platform/linux/keyboard/LinuxKeyboard.h"

// Qt before Xlib, whose macros (Bool, Status) break Qt's headers.
#include <QSocketNotifier>
// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

#include <array>
#include <optional>

namespace vellmora {

namespace {

// One key as Windows knows it on a US keyboard, and the X keysyms of the
// physical keys that make it (two for keys that exist on both sides).
struct KeyInfo {
  int virtualKey;
  uint8_t scanCode;    // set-1 make code, without the extended prefix
  uint32_t character;  // unshifted character; letters are upper case; 0 for none
  std::array<KeySym, 2> keysyms;
};

constexpr KeyInfo Key(int virtualKey, uint8_t scanCode, uint32_t character, KeySym keysym,
                      KeySym otherKeysym = NoSymbol) {
  return {virtualKey, scanCode, character, {keysym, otherKeysym}};
}

constexpr std::array kKeys = {
    Key(0x08, 0x0E, '\b', XK_BackSpace),
    Key(0x09, 0x0F, '\t', XK_Tab),
    Key(VirtualKey::Enter, 0x1C, '\r', XK_Return, XK_KP_Enter),
    Key(VirtualKey::Shift, 0x2A, 0, XK_Shift_L, XK_Shift_R),
    Key(VirtualKey::Ctrl, 0x1D, 0, XK_Control_L, XK_Control_R),
    Key(VirtualKey::Alt, 0x38, 0, XK_Alt_L, XK_Alt_R),
    Key(0x14, 0x3A, 0, XK_Caps_Lock),
    Key(0x1B, 0x01, 0x1B, XK_Escape),
    Key(VirtualKey::Space, 0x39, ' ', XK_space),
    Key(0x21, 0x49, 0, XK_Prior),
    Key(0x22, 0x51, 0, XK_Next),
    Key(0x23, 0x4F, 0, XK_End),
    Key(0x24, 0x47, 0, XK_Home),
    Key(0x25, 0x4B, 0, XK_Left),
    Key(0x26, 0x48, 0, XK_Up),
    Key(0x27, 0x4D, 0, XK_Right),
    Key(0x28, 0x50, 0, XK_Down),
    Key(0x2D, 0x52, 0, XK_Insert),
    Key(0x2E, 0x53, 0, XK_Delete),
    Key('0', 0x0B, '0', XK_0),
    Key('1', 0x02, '1', XK_1),
    Key('2', 0x03, '2', XK_2),
    Key('3', 0x04, '3', XK_3),
    Key('4', 0x05, '4', XK_4),
    Key('5', 0x06, '5', XK_5),
    Key('6', 0x07, '6', XK_6),
    Key('7', 0x08, '7', XK_7),
    Key('8', 0x09, '8', XK_8),
    Key('9', 0x0A, '9', XK_9),
    Key('A', 0x1E, 'A', XK_a),
    Key('B', 0x30, 'B', XK_b),
    Key('C', 0x2E, 'C', XK_c),
    Key('D', 0x20, 'D', XK_d),
    Key('E', 0x12, 'E', XK_e),
    Key('F', 0x21, 'F', XK_f),
    Key('G', 0x22, 'G', XK_g),
    Key('H', 0x23, 'H', XK_h),
    Key('I', 0x17, 'I', XK_i),
    Key('J', 0x24, 'J', XK_j),
    Key('K', 0x25, 'K', XK_k),
    Key('L', 0x26, 'L', XK_l),
    Key('M', 0x32, 'M', XK_m),
    Key('N', 0x31, 'N', XK_n),
    Key('O', 0x18, 'O', XK_o),
    Key('P', 0x19, 'P', XK_p),
    Key('Q', 0x10, 'Q', XK_q),
    Key('R', 0x13, 'R', XK_r),
    Key('S', 0x1F, 'S', XK_s),
    Key('T', 0x14, 'T', XK_t),
    Key('U', 0x16, 'U', XK_u),
    Key('V', 0x2F, 'V', XK_v),
    Key('W', 0x11, 'W', XK_w),
    Key('X', 0x2D, 'X', XK_x),
    Key('Y', 0x15, 'Y', XK_y),
    Key('Z', 0x2C, 'Z', XK_z),
    Key(VirtualKey::LeftWindows, 0x5B, 0, XK_Super_L),
    Key(VirtualKey::RightWindows, 0x5C, 0, XK_Super_R),
    Key(0x5D, 0x5D, 0, XK_Menu),
    Key(VirtualKey::F(1), 0x3B, 0, XK_F1),
    Key(VirtualKey::F(2), 0x3C, 0, XK_F2),
    Key(VirtualKey::F(3), 0x3D, 0, XK_F3),
    Key(VirtualKey::F(4), 0x3E, 0, XK_F4),
    Key(VirtualKey::F(5), 0x3F, 0, XK_F5),
    Key(VirtualKey::F(6), 0x40, 0, XK_F6),
    Key(VirtualKey::F(7), 0x41, 0, XK_F7),
    Key(VirtualKey::F(8), 0x42, 0, XK_F8),
    Key(VirtualKey::F(9), 0x43, 0, XK_F9),
    Key(VirtualKey::F(10), 0x44, 0, XK_F10),
    Key(VirtualKey::F(11), 0x57, 0, XK_F11),
    Key(VirtualKey::F(12), 0x58, 0, XK_F12),
    Key(VirtualKey::LeftShift, 0x2A, 0, XK_Shift_L),
    Key(VirtualKey::RightShift, 0x36, 0, XK_Shift_R),
    Key(VirtualKey::LeftCtrl, 0x1D, 0, XK_Control_L),
    Key(VirtualKey::RightCtrl, 0x1D, 0, XK_Control_R),
    Key(VirtualKey::LeftAlt, 0x38, 0, XK_Alt_L),
    Key(VirtualKey::RightAlt, 0x38, 0, XK_Alt_R),
    Key(0xBA, 0x27, ';', XK_semicolon),
    Key(VirtualKey::Equals, 0x0D, '=', XK_equal),
    Key(0xBC, 0x33, ',', XK_comma),
    Key(VirtualKey::Minus, 0x0C, '-', XK_minus),
    Key(0xBE, 0x34, '.', XK_period),
    Key(0xBF, 0x35, '/', XK_slash),
    Key(0xC0, 0x29, '`', XK_grave),
    Key(0xDB, 0x1A, '[', XK_bracketleft),
    Key(0xDC, 0x2B, '\\', XK_backslash),
    Key(0xDD, 0x1B, ']', XK_bracketright),
    Key(0xDE, 0x28, '\'', XK_apostrophe),
};

const KeyInfo* FindKey(int virtualKey) {
  for (const KeyInfo& key : kKeys) {
    if (key.virtualKey == virtualKey) {
      return &key;
    }
  }
  return nullptr;
}

}  // namespace

class LinuxKeyboard::X11Display {
 public:
  // Null when the display cannot be opened.
  static std::unique_ptr<X11Display> Open(const char* displayName, StateSource source) {
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr) {
      return nullptr;
    }
    return std::unique_ptr<X11Display>(new X11Display(display, source));
  }

  ~X11Display() {
    notifier_.reset();  // before its socket closes
    XCloseDisplay(display_);
  }
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;

  bool canSend() const { return hasXTest_; }
  bool followsKeyEvents() const { return followsKeyEvents_; }

  // Watches the connection for key events; each batch that arrives is applied
  // to the keymap copy and then reported.
  bool NotifyKeyChanges(std::function<void()> changed) {
    if (!followsKeyEvents_) {
      return false;
    }
    changed_ = std::move(changed);
    if (!changed_) {
      notifier_.reset();
      return true;
    }
    if (!notifier_) {
      TakePendingEvents();  // events already read off the socket would not wake it
      notifier_ =
          std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
      QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
        if (TakePendingEvents() && changed_) {
          changed_();
        }
      });
    }
    return true;
  }

  KeyStates ReadKeyStates() {
    if (followsKeyEvents_) {
      TakePendingEvents();
    } else {
      XQueryKeymap(display_, keymap_.data());
      DiscardQueuedEvents();
    }
    KeyStates states;
    for (size_t i = 0; i < kKeys.size(); ++i) {
      for (const KeyCode keycode : keycodes_[i]) {
        if (IsDown(keycode)) {
          states.set(static_cast<size_t>(kKeys[i].virtualKey));
        }
      }
    }
    return states;
  }

  void Send(int virtualKey, bool down) {
    const std::optional<KeyCode> keycode = FirstKeycode(virtualKey);
    if (!hasXTest_ || !keycode) {
      return;
    }
    XTestFakeKeyEvent(display_, *keycode, down ? True : False, CurrentTime);
    XFlush(display_);
    // A write that would block reads what has arrived off the socket; the
    // notifier would not hear of events taken in that way.
    if (notifier_ && TakePendingEvents() && changed_) {
      changed_();
    }
  }

 private:
  X11Display(Display* display, StateSource source) : display_(display) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    hasXTest_ = XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor) != False;
    MapKeycodes();
    followsKeyEvents_ = source == StateSource::KeyEvents && SelectRawKeyEvents();
    // The keys already down; from here on the raw events keep the copy current.
    XQueryKeymap(display_, keymap_.data());
  }

  // Asks for every key press and release of the desktop, whichever window has
  // the focus, as XInput 2 raw events. From XInput 2.1 on they also arrive
  // while another client (a full-screen game) grabs the keyboard. False when
  // the server cannot: then every read asks the server for the whole keymap.
  bool SelectRawKeyEvents() {
    int event = 0;
    int error = 0;
    if (!XQueryExtension(display_, "XInputExtension", &xinputOpcode_, &event, &error)) {
      return false;
    }
    int major = 2;
    int minor = 2;
    if (XIQueryVersion(display_, &major, &minor) != Success || major < 2 ||
        (major == 2 && minor < 1)) {
      return false;
    }
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    XISetMask(bits.data(), XI_RawKeyPress);
    XISetMask(bits.data(), XI_RawKeyRelease);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = static_cast<int>(bits.size());
    mask.mask = bits.data();
    return XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1) == Success;
  }

  // Applies the key events that have arrived since the last read; one
  // non-blocking look at the connection when none has. Leaves nothing unread
  // on the connection, so the next event wakes the notifier. True when a key
  // event came.
  bool TakePendingEvents() {
    bool keyEvents = false;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      XGenericEventCookie& cookie = event.xcookie;
      if (cookie.type != GenericEvent || cookie.extension != xinputOpcode_ ||
          !XGetEventData(display_, &cookie)) {
        continue;
      }
      const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
      if (raw->detail >= 0 && raw->detail < 256) {
        const auto keycode = static_cast<size_t>(raw->detail);
        const auto bit = static_cast<char>(1u << (keycode % 8));
        if (cookie.evtype == XI_RawKeyPress) {
          keymap_[keycode / 8] = static_cast<char>(keymap_[keycode / 8] | bit);
          keyEvents = true;
        } else if (cookie.evtype == XI_RawKeyRelease) {
          keymap_[keycode / 8] = static_cast<char>(keymap_[keycode / 8] & ~bit);
          keyEvents = true;
        }
      }
      XFreeEventData(display_, &cookie);
    }
    return keyEvents;
  }

  // Events the connection receives unasked (keyboard mapping notices), read
  // in while waiting for a keymap reply; nothing here needs them.
  void DiscardQueuedEvents() {
    while (XEventsQueued(display_, QueuedAlready) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
    }
  }

  bool IsDown(KeyCode keycode) const {
    const auto bits = static_cast<unsigned char>(keymap_[keycode / 8]);
    return keycode != 0 && (bits >> (keycode % 8) & 1u) != 0;
  }

  void MapKeycodes() {
    for (size_t i = 0; i < kKeys.size(); ++i) {
      for (size_t side = 0; side < kKeys[i].keysyms.size(); ++side) {
        const KeySym keysym = kKeys[i].keysyms[side];
        keycodes_[i][side] = keysym == NoSymbol ? 0 : XKeysymToKeycode(display_, keysym);
      }
    }
  }

  // The key that sends a virtual key: the left one of a pair.
  std::optional<KeyCode> FirstKeycode(int virtualKey) const {
    for (size_t i = 0; i < kKeys.size(); ++i) {
      if (kKeys[i].virtualKey == virtualKey) {
        for (const KeyCode keycode : keycodes_[i]) {
          if (keycode != 0) {
            return keycode;
          }
        }
      }
    }
    return std::nullopt;
  }

  Display* display_;
  bool hasXTest_ = false;
  bool followsKeyEvents_ = false;
  std::function<void()> changed_;
  std::unique_ptr<QSocketNotifier> notifier_;
  int xinputOpcode_ = 0;
  // The display's keycodes of each key in kKeys, 0 where the layout has none.
  std::array<std::array<KeyCode, 2>, kKeys.size()> keycodes_{};
  // Bit k of the 32 bytes: keycode k is down (XQueryKeymap's layout).
  std::array<char, 32> keymap_{};
};

LinuxKeyboard::LinuxKeyboard(const char* displayName, StateSource source) : source_(source) {
  if (displayName != nullptr) {
    displayName_ = displayName;
  }
  Connected();
}

LinuxKeyboard::X11Display* LinuxKeyboard::Connected() {
  if (!display_ && retry_.Due()) {
    display_ = X11Display::Open(displayName_ ? displayName_->c_str() : nullptr, source_);
  }
  return display_.get();
}

LinuxKeyboard::~LinuxKeyboard() = default;

bool LinuxKeyboard::canSend() const {
  return display_ != nullptr && display_->canSend();
}

LinuxKeyboard::StateSource LinuxKeyboard::stateSource() const {
  return display_ && display_->followsKeyEvents() ? StateSource::KeyEvents
                                                  : StateSource::KeymapQuery;
}

bool LinuxKeyboard::IsKeyDown(int virtualKey) {
  return virtualKey > 0 && virtualKey < 256 &&
         ReadKeyStates().test(static_cast<size_t>(virtualKey));
}

KeyStates LinuxKeyboard::ReadKeyStates() {
  // A keyboard whose display opens late is read on every poll: the engine asked for change
  // reports while there was none, so it polls.
  X11Display* display = Connected();
  return display ? display->ReadKeyStates() : KeyStates();
}

bool LinuxKeyboard::NotifyKeyChanges(std::function<void()> changed) {
  return display_ && display_->NotifyKeyChanges(std::move(changed));
}

void LinuxKeyboard::SendKeyEvent(int virtualKey, uint8_t /*scanCode*/, bool /*extended*/,
                                 bool down) {
  // X names the physical key by its keycode; scan code and extended flag have
  // no part in an XTest event.
  if (X11Display* display = Connected()) {
    display->Send(virtualKey, down);
  }
}

uint32_t LinuxKeyboard::CharacterOfKey(int virtualKey) {
  const KeyInfo* key = FindKey(virtualKey);
  return key ? key->character : 0;
}

uint8_t LinuxKeyboard::ScanCodeOfKey(int virtualKey) {
  const KeyInfo* key = FindKey(virtualKey);
  return key ? key->scanCode : 0;
}

}  // namespace vellmora
