#pragma once

#include <cstdint>

namespace vellmora {

// Keys are Windows virtual-key codes (1 to 255), the numbering the hotkey
// table is written in; backends translate them to their own key codes.
class Keyboard {
 public:
  virtual ~Keyboard() = default;

  virtual bool IsKeyDown(int virtualKey) = 0;
  // Presses (down = true) or releases one key; `extended` marks the keys of
  // the extended keyboard block, `scanCode` is the key's hardware scan code.
  virtual void SendKeyEvent(int virtualKey, uint8_t scanCode, bool extended, bool down) = 0;
  // The unshifted character a key produces, 0 for none (MapVirtualKey mode 2).
  virtual uint32_t CharacterOfKey(int virtualKey) = 0;
  // The key's set-1 scan code, 0 for none (MapVirtualKey mode 0).
  virtual uint8_t ScanCodeOfKey(int virtualKey) = 0;
};

}  // namespace vellmora
