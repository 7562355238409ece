// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkeys/HotkeyEngine.h"

namespace vellmora {

namespace {

bool IsDown(const KeyStates& keys, int32_t virtualKey) {
  return virtualKey > 0 && virtualKey < static_cast<int32_t>(keys.size()) &&
         keys.test(static_cast<size_t>(virtualKey));
}

void Mark(KeyStates& keys, int32_t virtualKey) {
  if (virtualKey > 0 && virtualKey < static_cast<int32_t>(keys.size())) {
    keys.set(static_cast<size_t>(virtualKey));
  }
}

int32_t ModifiersDown(const KeyStates& keys) {
  return (IsDown(keys, VirtualKey::Alt) ? HotkeyModifier::Alt : 0) +
         (IsDown(keys, VirtualKey::Ctrl) ? HotkeyModifier::Ctrl : 0) +
         (IsDown(keys, VirtualKey::Shift) ? HotkeyModifier::Shift : 0) +
         (IsDown(keys, VirtualKey::LeftWindows) ? HotkeyModifier::LeftWindows : 0);
}

}  // namespace

HotkeyEngine::HotkeyEngine(Keyboard& keyboard, QObject* parent)
    : QObject(parent), keyboard_(keyboard), pollTimer_(this) {
  skipsIdleTicks_ = keyboard_.NotifyKeyChanges([this] { ScheduleTick(); });
  SetUpTimer();
}

HotkeyEngine::~HotkeyEngine() {
  if (skipsIdleTicks_) {
    keyboard_.NotifyKeyChanges(nullptr);
  }
}

void HotkeyEngine::SetUpTimer() {
  pollTimer_.setInterval(kPollPeriodMs);
  // A tick that is only run when due is aimed at its place on the grid.
  pollTimer_.setSingleShot(skipsIdleTicks_);
  pollTimer_.setTimerType(skipsIdleTicks_ ? Qt::PreciseTimer : Qt::CoarseTimer);
  connect(&pollTimer_, &QTimer::timeout, this, &HotkeyEngine::PollHotkeys);
}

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
        SwitchedOn(record);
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
  if (records_.size() == 1) {
    // The poll starts with the first record and ticks on the grid that starts here.
    firstTickBase_ = std::chrono::steady_clock::now();
    pollTimer_.start();
  } else {
    SwitchedOn(record);
  }
  return record.id;
}

bool HotkeyEngine::UnregisterHotkey(int32_t id) {
  // The poll itself notices that nothing is left on: a refresh that switches
  // everything off and straight on again leaves its timer alone.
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

void HotkeyEngine::DropHandlers() {
  for (HotkeyRecord& record : records_) {
    record.id = 0;
    record.handler = nullptr;
  }
}

KeyStates HotkeyEngine::keysPolled() const {
  KeyStates keys;
  for (const HotkeyRecord& record : records_) {
    if (record.id != 0) {
      Mark(keys, record.key);
      Mark(keys, record.secondKey);
    }
  }
  if (keys.any()) {
    for (const int modifier :
         {VirtualKey::Alt, VirtualKey::Ctrl, VirtualKey::Shift, VirtualKey::LeftWindows}) {
      Mark(keys, modifier);
    }
  }
  return keys;
}

void HotkeyEngine::PollHotkeys() {
  const KeyStates wanted = keysPolled();
  if (wanted.none()) {
    // Every record is off: the poll ends until one is switched on, and what
    // the keys were is no longer known.
    pollTimer_.stop();
    keysReadAtLastPoll_.reset();
    keysDownAtLastPoll_ = false;
    return;
  }
  const KeyStates keys = keyboard_.ReadKeys(wanted);
  keysReadAtLastPoll_ = wanted;
  keysDownAtLastPoll_ = keys.any();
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
      const size_t index = static_cast<size_t>(&record - records_.data());
      QMetaObject::invokeMethod(
          this,
          [this, index, id = record.id] {
            // Still there unless dropped meanwhile (a copy keeps a re-registration
            // inside the handler from pulling it from under itself).
            if (const HotkeyHandler handler = records_[index].handler) {
              handler(id);
            }
          },
          Qt::QueuedConnection);
    }
  }
}

void HotkeyEngine::SwitchedOn(const HotkeyRecord& record) {
  if (!skipsIdleTicks_) {
    if (!pollTimer_.isActive()) {
      pollTimer_.start();
    }
    return;
  }
  if (pollTimer_.isActive()) {
    return;  // a tick is due anyway
  }
  // A record switched on while its keys are held fires at the next tick, as it
  // would with every tick run. A record still marked down from before it was
  // switched off (its key was let go meanwhile, unseen) needs that tick too: a
  // poll running every tick clears the mark there, and a press right after it
  // then fires. Otherwise, with every key up, nothing can fire before a key
  // changes, and that schedules a tick of its own.
  bool mayFire = keysDownAtLastPoll_ || record.down;
  if (!mayFire && record.key > 0 && record.key < static_cast<int32_t>(KeyStates().size()) &&
      !keysReadAtLastPoll_.test(static_cast<size_t>(record.key))) {
    // The last tick did not read this key (its record was off, or the poll had
    // ended). This keyboard keeps the keys at hand, so the key's state now
    // decides: down, the tick is needed; up, nothing can fire before it
    // changes, and the change schedules a tick of its own.
    mayFire = keyboard_.ReadKeys(KeyStates().set(static_cast<size_t>(record.key))).any();
  }
  if (mayFire) {
    ScheduleTick();
  }
}

void HotkeyEngine::ScheduleTick() {
  if (!skipsIdleTicks_ || pollTimer_.isActive()) {
    return;
  }
  if (keysPolled().none()) {
    // Every record is off: no tick, and the last one's keys no longer tell
    // what the keys are.
    keysReadAtLastPoll_.reset();
    keysDownAtLastPoll_ = false;
    return;
  }
  // The next tick of the 10 ms grid, so that keys pressed a moment apart are
  // seen together, or apart, exactly as by a poll that runs every tick.
  using std::chrono::milliseconds;
  const auto sinceBase = std::chrono::steady_clock::now() - firstTickBase_;
  const int64_t ticksDone = std::chrono::floor<milliseconds>(sinceBase).count() / kPollPeriodMs;
  const milliseconds nextTick((ticksDone + 1) * kPollPeriodMs);
  pollTimer_.start(std::chrono::ceil<milliseconds>(nextTick - sinceBase));
}

}  // namespace vellmora
