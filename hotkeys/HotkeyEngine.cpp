#include "hotkeys/HotkeyEngine.h"

namespace vellmora {

namespace {

bool IsDown(const KeyStates& keys, int32_t virtualKey) {
  return virtualKey > 0 && virtualKey < static_cast<int32_t>(keys.size()) &&
         keys.test(static_cast<size_t>(virtualKey));
}

int32_t ModifiersDown(const KeyStates& keys) {
  return (IsDown(keys, VirtualKey::Alt) ? HotkeyModifier::Alt : 0) +
         (IsDown(keys, VirtualKey::Ctrl) ? HotkeyModifier::Ctrl : 0) +
         (IsDown(keys, VirtualKey::Shift) ? HotkeyModifier::Shift : 0) +
         (IsDown(keys, VirtualKey::LeftWindows) ? HotkeyModifier::LeftWindows : 0);
}

// A keyboard whose keys are all up and whose sends go nowhere.
class NoKeyboard final : public Keyboard {
 public:
  bool IsKeyDown(int) override { return false; }
  KeyStates ReadKeyStates() override { return {}; }
  void SendKeyEvent(int, uint8_t, bool, bool) override {}
  uint32_t CharacterOfKey(int) override { return 0; }
  uint8_t ScanCodeOfKey(int) override { return 0; }
};

}  // namespace

HotkeyEngine::HotkeyEngine(Keyboard& keyboard, QObject* parent)
    : QObject(parent), keyboard_(keyboard), pollTimer_(this) {
  pollTimer_.setInterval(kPollPeriodMs);
  connect(&pollTimer_, &QTimer::timeout, this, &HotkeyEngine::PollHotkeys);
}

HotkeyEngine::HotkeyEngine()
    : ownKeyboard_(std::make_unique<NoKeyboard>()),
      keyboard_(*ownKeyboard_),
      pollTimer_(this) {
  pollTimer_.setInterval(kPollPeriodMs);
  connect(&pollTimer_, &QTimer::timeout, this, &HotkeyEngine::PollHotkeys);
}

HotkeyEngine::~HotkeyEngine() = default;

int32_t HotkeyEngine::RegisterHotkey(HotkeyHandler handler, int32_t key, int32_t modifiers,
                                     int32_t secondKey) {
  if (key == 0) {
    return 0;
  }
  for (size_t index = 0; index < records_.size(); ++index) {
    HotkeyRecord& record = records_[index];
    if (record.key == key && record.modifiers == modifiers && record.secondKey == secondKey) {
      record.handler = std::move(handler);
      if (record.id == 0) {
        record.id = kFirstId + static_cast<int32_t>(index);
      }
      return record.id;
    }
  }
  HotkeyRecord& record = records_.emplace_back();
  record.id = kFirstId + static_cast<int32_t>(records_.size() - 1);
  record.handler = std::move(handler);
  record.key = key;
  record.modifiers = modifiers;
  record.secondKey = secondKey;
  if (!pollTimer_.isActive()) {
    pollTimer_.start();
  }
  return record.id;
}

bool HotkeyEngine::UnregisterHotkey(int32_t id) {
  if (id == 0) {
    for (HotkeyRecord& record : records_) {
      record.id = 0;
    }
    return true;
  }
  for (HotkeyRecord& record : records_) {
    if (record.id == id) {
      record.id = 0;
      return true;
    }
  }
  return false;
}

void HotkeyEngine::PollHotkeys() {
  const KeyStates keys = keyboard_.ReadKeyStates();
  for (HotkeyRecord& record : records_) {
    if (record.id == 0) {
      continue;
    }
    if (!IsDown(keys, record.key)) {
      record.down = false;
      continue;
    }
    if (record.down) {
      continue;  // held: it fired (or was refused) when it went down
    }
    // Marked before the modifiers are compared: a key pressed with the wrong
    // modifiers stays spent until it is released.
    record.down = true;
    if (ModifiersDown(keys) != record.modifiers) {
      continue;
    }
    if (record.secondKey != 0 && !IsDown(keys, record.secondKey)) {
      continue;
    }
    if (record.handler) {
      QMetaObject::invokeMethod(
          this, [handler = record.handler, id = record.id] { handler(id); },
          Qt::QueuedConnection);
    }
  }
}

}  // namespace vellmora
