// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fake/FakeKeyboard.h"

namespace vellmora {

void FakeKeyboard::Hold(int virtualKey) {
  if (IsValidKey(virtualKey)) {
    SetHeld(KeyStates(held_).set(static_cast<size_t>(virtualKey)));
  }
}

void FakeKeyboard::Release(int virtualKey) {
  if (IsValidKey(virtualKey)) {
    SetHeld(KeyStates(held_).reset(static_cast<size_t>(virtualKey)));
  }
}

void FakeKeyboard::HoldOnly(const std::vector<int>& virtualKeys) {
  KeyStates held;
  for (const int key : virtualKeys) {
    if (IsValidKey(key)) {
      held.set(static_cast<size_t>(key));
    }
  }
  SetHeld(held);
}

void FakeKeyboard::SetHeld(const KeyStates& held) {
  const bool changed = held != held_;
  held_ = held;
  if (changed && keysChanged_) {
    keysChanged_();
  }
}

bool FakeKeyboard::NotifyKeyChanges(std::function<void()> changed) {
  if (!tellsKeyChanges_) {
    return false;
  }
  keysChanged_ = std::move(changed);
  return true;
}

void FakeKeyboard::DefineKey(int virtualKey, uint32_t character, uint8_t scanCode) {
  definedKeys_[virtualKey] = {character, scanCode};
}

bool FakeKeyboard::IsKeyDown(int virtualKey) {
  ++singleKeyReads_;
  return IsValidKey(virtualKey) && held_.test(static_cast<size_t>(virtualKey));
}

KeyStates FakeKeyboard::ReadKeyStates() {
  ++allKeyReads_;
  return held_;
}

void FakeKeyboard::SendKeyEvent(int virtualKey, uint8_t scanCode, bool extended, bool down) {
  sentEvents_.push_back({virtualKey, scanCode, extended, down});
  if (down) {
    Hold(virtualKey);
  } else {
    Release(virtualKey);
  }
}

uint32_t FakeKeyboard::CharacterOfKey(int virtualKey) {
  const auto it = definedKeys_.find(virtualKey);
  return it == definedKeys_.end() ? 0 : it->second.first;
}

uint8_t FakeKeyboard::ScanCodeOfKey(int virtualKey) {
  const auto it = definedKeys_.find(virtualKey);
  return it == definedKeys_.end() ? 0 : it->second.second;
}

}  // namespace vellmora
