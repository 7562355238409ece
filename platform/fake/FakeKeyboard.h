// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/Keyboard.h"

namespace vellmora {

// A keyboard kept in memory: tests hold and release keys, give keys their
// character and scan code, and read back the key events the tool sent. A sent
// key-down holds the key and a sent key-up releases it, as on a real keyboard.
// It tells key changes only when made to; it then calls back at once from
// Hold, Release and HoldOnly when a key changed.
class FakeKeyboard final : public Keyboard {
 public:
  explicit FakeKeyboard(bool tellsKeyChanges = false) : tellsKeyChanges_(tellsKeyChanges) {}

  struct SentEvent {
    int virtualKey = 0;
    uint8_t scanCode = 0;
    bool extended = false;
    bool down = false;
    friend bool operator==(const SentEvent&, const SentEvent&) = default;
  };

  void Hold(int virtualKey);
  void Release(int virtualKey);
  // Exactly these keys down, every other key up.
  void HoldOnly(const std::vector<int>& virtualKeys);
  // What CharacterOfKey and ScanCodeOfKey answer for the key; undefined keys give 0.
  void DefineKey(int virtualKey, uint32_t character, uint8_t scanCode);

  const std::vector<SentEvent>& sentEvents() const { return sentEvents_; }
  void ClearSentEvents() { sentEvents_.clear(); }
  // How often the tool read the keys: one key at a time, and all at once.
  int singleKeyReads() const { return singleKeyReads_; }
  int allKeyReads() const { return allKeyReads_; }

  bool IsKeyDown(int virtualKey) override;
  KeyStates ReadKeyStates() override;
  bool NotifyKeyChanges(std::function<void()> changed) override;
  void SendKeyEvent(int virtualKey, uint8_t scanCode, bool extended, bool down) override;
  uint32_t CharacterOfKey(int virtualKey) override;
  uint8_t ScanCodeOfKey(int virtualKey) override;

 private:
  static bool IsValidKey(int virtualKey) { return virtualKey > 0 && virtualKey < 256; }
  void SetHeld(const KeyStates& held);

  KeyStates held_;
  bool tellsKeyChanges_;
  std::function<void()> keysChanged_;
  std::map<int, std::pair<uint32_t, uint8_t>> definedKeys_;  // key -> character, scan code
  std::vector<SentEvent> sentEvents_;
  int singleKeyReads_ = 0;
  int allKeyReads_ = 0;
};

}  // namespace vellmora
