// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/keyboard/LinuxKeyboard.h"

// Qt before Xlib, whose macros (Bool, Status) break Qt's headers.
#include <QSocketNotifier>
// clang-format off
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

#include "platform/linux/keyboard/XErrorTrap.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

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

// The server's keyboard mapping as it is now: the keysyms of every keycode,
// the first one being the key's plain (group 1, level 1) symbol.
struct KeyboardMapping {
  int minKeycode = 8;
  int maxKeycode = 255;
  std::array<std::vector<KeySym>, 256> keysyms;

  bool Holds(int keycode) const { return keycode >= minKeycode && keycode <= maxKeycode; }
  bool IsEmpty(int keycode) const {
    return std::all_of(keysyms[static_cast<size_t>(keycode)].begin(),
                       keysyms[static_cast<size_t>(keycode)].end(),
                       [](KeySym keysym) { return keysym == NoSymbol; });
  }
  // The key that makes `keysym`: the lowest one that makes it unshifted, else
  // the lowest that makes it at all; 0 for none.
  KeyCode KeycodeOf(KeySym keysym) const {
    if (keysym == NoSymbol) {
      return 0;
    }
    for (const bool plainOnly : {true, false}) {
      for (int keycode = minKeycode; keycode <= maxKeycode; ++keycode) {
        const std::vector<KeySym>& syms = keysyms[static_cast<size_t>(keycode)];
        const auto last = plainOnly ? syms.begin() + std::min<size_t>(syms.size(), 1) : syms.end();
        if (std::find(syms.begin(), last, keysym) != last) {
          return static_cast<KeyCode>(keycode);
        }
      }
    }
    return 0;
  }
};

// Asks the server for its mapping. With XKB its own keycode range comes along
// (a new keymap may have another one); without it the core range of the
// connection is the only one there is.
KeyboardMapping ReadMapping(Display* display, bool hasXkb) {
  KeyboardMapping mapping;
  if (hasXkb) {
    if (XkbDescPtr desc = XkbGetMap(display, XkbKeySymsMask, XkbUseCoreKbd)) {
      mapping.minKeycode = std::max<int>(desc->min_key_code, 1);
      mapping.maxKeycode = std::min<int>(desc->max_key_code, 255);
      for (int keycode = mapping.minKeycode; keycode <= mapping.maxKeycode; ++keycode) {
        const auto code = static_cast<KeyCode>(keycode);
        const KeySym* syms = XkbKeySymsPtr(desc, code);
        mapping.keysyms[static_cast<size_t>(keycode)].assign(syms,
                                                             syms + XkbKeyNumSyms(desc, code));
      }
      XkbFreeKeyboard(desc, 0, True);
      return mapping;
    }
  }
  XDisplayKeycodes(display, &mapping.minKeycode, &mapping.maxKeycode);
  int perKeycode = 0;
  const int count = mapping.maxKeycode - mapping.minKeycode + 1;
  KeySym* syms =
      XGetKeyboardMapping(display, static_cast<KeyCode>(mapping.minKeycode), count, &perKeycode);
  if (syms != nullptr) {
    for (int i = 0; i < count; ++i) {
      mapping.keysyms[static_cast<size_t>(mapping.minKeycode + i)].assign(
          syms + i * perKeycode, syms + (i + 1) * perKeycode);
    }
    XFree(syms);
  }
  return mapping;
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
    {
      XErrorTrap trap(display_);
      for (const auto& [virtualKey, keycode] : sentDown_) {
        XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
      }
      for (const auto& [virtualKey, keycode] : borrowed_) {
        Unbind(keycode);
      }
    }
    XCloseDisplay(display_);
  }
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;

  bool canSend() const { return hasXTest_; }
  bool followsKeyEvents() const { return followsKeyEvents_; }
  int mappingsRead() const { return mappingsRead_; }
  bool usesXkb() const { return hasXkb_; }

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
      TakePendingEvents(QueuedAlready);  // the mapping notices read in with the reply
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
    if (!hasXTest_) {
      return;
    }
    // Mapping notices already sent are taken in first, so the key goes out on
    // the keycode the mapping has now.
    const bool changed = TakePendingEvents();
    {
      XErrorTrap trap(display_);
      if (down) {
        Press(virtualKey);
      } else {
        Release(virtualKey);
      }
    }
    // A write that would block reads what has arrived off the socket, and the
    // trap's sync reads in all of it; the notifier would not hear of events
    // taken in that way.
    if (notifier_ && (TakePendingEvents() || changed) && changed_) {
      changed_();
    }
  }

 private:
  X11Display(Display* display, StateSource source) : display_(display) {
    XErrorTrap trap(display_);
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    hasXTest_ = XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor) != False;
    SelectMappingNotices();
    ReloadMapping();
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

  // A layout switch, and XWayland taking over the keymap of another keyboard,
  // come as XKB new-keyboard and map notices; an XKB-aware client no longer
  // gets the core notice for them. Without XKB the core MappingNotify, which
  // every client gets unasked, tells of every change.
  void SelectMappingNotices() {
    int opcode = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    hasXkb_ = XkbQueryExtension(display_, &opcode, &xkbEventBase_, &error, &major, &minor) &&
              XkbSelectEvents(display_, XkbUseCoreKbd, XkbNewKeyboardNotifyMask | XkbMapNotifyMask,
                              XkbNewKeyboardNotifyMask | XkbMapNotifyMask);
  }

  // True for a notice that the keyboard mapping changed.
  bool IsMappingNotice(XEvent& event) {
    if (event.type == MappingNotify) {
      XRefreshKeyboardMapping(&event.xmapping);  // Xlib's own keysym cache
      return event.xmapping.request == MappingKeyboard;
    }
    if (hasXkb_ && event.type == xkbEventBase_) {
      const int kind = reinterpret_cast<const XkbEvent&>(event).any.xkb_type;
      return kind == XkbNewKeyboardNotify || kind == XkbMapNotify;
    }
    return false;
  }

  // Applies the key events that have arrived since the last read (none are
  // asked for when the keymap is queried instead). `look` is QueuedAfterFlush
  // for one non-blocking look at the connection, QueuedAlready for only what
  // a reply has read in. A mapping notice rebuilds the keycode table once the
  // batch is in. Leaves nothing unread on the connection, so the next event
  // wakes the notifier. True when a key event or a new mapping came.
  bool TakePendingEvents(int look = QueuedAfterFlush) {
    bool changed = false;
    bool remapped = true;
    while (remapped) {
      remapped = false;
      while (XEventsQueued(display_, look) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (IsMappingNotice(event)) {
          remapped = true;
          continue;
        }
        changed = ApplyKeyEvent(event) || changed;
      }
      if (remapped) {
        XErrorTrap trap(display_);
        ReloadMapping();  // its reply may bring more events in: look again
        // A keyboard that takes over hands XWayland the keys it holds as key
        // state, with no key events: the copy is taken again from the server.
        XQueryKeymap(display_, keymap_.data());
        changed = true;
      }
    }
    return changed;
  }

  bool ApplyKeyEvent(XEvent& event) {
    XGenericEventCookie& cookie = event.xcookie;
    if (cookie.type != GenericEvent || cookie.extension != xinputOpcode_ ||
        !XGetEventData(display_, &cookie)) {
      return false;
    }
    bool keyEvent = false;
    const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
    if (raw->detail >= 0 && raw->detail < 256) {
      const auto keycode = static_cast<size_t>(raw->detail);
      const auto bit = static_cast<char>(1u << (keycode % 8));
      if (cookie.evtype == XI_RawKeyPress) {
        keymap_[keycode / 8] = static_cast<char>(keymap_[keycode / 8] | bit);
        keyEvent = true;
      } else if (cookie.evtype == XI_RawKeyRelease) {
        keymap_[keycode / 8] = static_cast<char>(keymap_[keycode / 8] & ~bit);
        keyEvent = true;
      }
    }
    XFreeEventData(display_, &cookie);
    return keyEvent;
  }

  bool IsDown(KeyCode keycode) const {
    const auto bits = static_cast<unsigned char>(keymap_[keycode / 8]);
    return keycode != 0 && (bits >> (keycode % 8) & 1u) != 0;
  }

  // Rebuilds the table of the keys' keycodes from the server's mapping: a
  // round trip, made at the start and after each mapping notice only.
  void ReloadMapping() {
    mapping_ = ReadMapping(display_, hasXkb_);
    ++mappingsRead_;
    for (size_t i = 0; i < kKeys.size(); ++i) {
      for (size_t side = 0; side < kKeys[i].keysyms.size(); ++side) {
        keycodes_[i][side] = mapping_.KeycodeOf(kKeys[i].keysyms[side]);
      }
    }
  }

  // The key that sends a virtual key: the left one of a pair; 0 for none.
  KeyCode FirstKeycode(int virtualKey) const {
    for (size_t i = 0; i < kKeys.size(); ++i) {
      if (kKeys[i].virtualKey == virtualKey) {
        for (const KeyCode keycode : keycodes_[i]) {
          if (keycode != 0) {
            return keycode;
          }
        }
      }
    }
    return 0;
  }

  void Press(int virtualKey) {
    // A second press before the release goes to the key the first went to.
    const auto held = sentDown_.find(virtualKey);
    KeyCode keycode = held != sentDown_.end() ? held->second : FirstKeycode(virtualKey);
    if (keycode == 0) {
      keycode = Borrow(virtualKey);
    }
    if (keycode == 0 || !mapping_.Holds(keycode)) {
      return;
    }
    XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
    sentDown_[virtualKey] = keycode;
  }

  // Lets go of the key the press went to, even when the mapping has moved the
  // virtual key since (a key left down would stay down for the game), and
  // gives back a keycode borrowed for it.
  void Release(int virtualKey) {
    const auto down = sentDown_.find(virtualKey);
    const KeyCode keycode = down != sentDown_.end() ? down->second : FirstKeycode(virtualKey);
    if (down != sentDown_.end()) {
      sentDown_.erase(down);
    }
    if (keycode != 0 && mapping_.Holds(keycode)) {
      XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
    }
    const auto borrowed = borrowed_.find(virtualKey);
    if (borrowed != borrowed_.end()) {
      Unbind(borrowed->second);
      borrowed_.erase(borrowed);
    }
  }

  // A keymap may lack a key the tool sends (a virtual keyboard's keymap holds
  // only the keys it typed: no Space for the chest). The key's symbol is then
  // put on a keycode the mapping leaves empty for as long as it is held, as
  // xdotool does; 0 when there is no symbol or no empty keycode.
  KeyCode Borrow(int virtualKey) {
    const KeyInfo* key = FindKey(virtualKey);
    if (key == nullptr || key->keysyms[0] == NoSymbol) {
      return 0;
    }
    for (int keycode = mapping_.maxKeycode; keycode >= mapping_.minKeycode; --keycode) {
      const bool taken = std::any_of(borrowed_.begin(), borrowed_.end(),
                                     [&](const auto& entry) { return entry.second == keycode; });
      if (!taken && mapping_.IsEmpty(keycode)) {
        KeySym keysym = key->keysyms[0];
        XChangeKeyboardMapping(display_, keycode, 1, &keysym, 1);
        // The game must have the new symbol before the key event: the server
        // tells every client of the change ahead of the key, in order.
        XSync(display_, False);
        borrowed_[virtualKey] = static_cast<KeyCode>(keycode);
        return static_cast<KeyCode>(keycode);
      }
    }
    return 0;
  }

  void Unbind(KeyCode keycode) {
    KeySym none = NoSymbol;
    XChangeKeyboardMapping(display_, keycode, 1, &none, 1);
    XFlush(display_);
  }

  Display* display_;
  bool hasXTest_ = false;
  bool hasXkb_ = false;
  int xkbEventBase_ = 0;
  bool followsKeyEvents_ = false;
  std::function<void()> changed_;
  std::unique_ptr<QSocketNotifier> notifier_;
  int xinputOpcode_ = 0;
  KeyboardMapping mapping_;
  int mappingsRead_ = 0;
  // The display's keycodes of each key in kKeys, 0 where the layout has none.
  std::array<std::array<KeyCode, 2>, kKeys.size()> keycodes_{};
  // Keys sent down and not yet up, by virtual key: the keycode the press went to.
  std::map<int, KeyCode> sentDown_;
  // Empty keycodes lent to a held key's symbol, by virtual key.
  std::map<int, KeyCode> borrowed_;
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

bool LinuxKeyboard::usesXkb() const {
  return display_ && display_->usesXkb();
}

int LinuxKeyboard::mappingReads() const {
  return display_ ? display_->mappingsRead() : 0;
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
