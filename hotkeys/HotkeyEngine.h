// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Keyboard.h"

namespace vellmora {

// The modifier keys of a combination. A record's modifiers are their sum, and
// exactly those must be down: Ctrl+Alt+F1 is not Alt+F1.
namespace HotkeyModifier {
inline constexpr int32_t Alt = 1;
inline constexpr int32_t Ctrl = 2;
inline constexpr int32_t Shift = 4;
inline constexpr int32_t LeftWindows = 8;
}  // namespace HotkeyModifier

// What a press runs; it receives the record's id.
using HotkeyHandler = std::function<void(int32_t id)>;

// One global key combination.
struct HotkeyRecord {
  int32_t id = 0;  // 1000000 + position in the list (from 1); 0 while switched off
  HotkeyHandler handler;
  int32_t key = 0;        // virtual key, 1 to 255
  int32_t modifiers = 0;  // sum of HotkeyModifier values
  int32_t secondKey = 0;  // a further key that must be down; 0 for none
  // Set from the poll that saw the key go down until the poll that sees it up;
  // kept while the record is switched off.
  bool down = false;
};

// Global key combinations, read by polling the keyboard every 10 ms.
//
// Records are kept in order of first registration and never removed, only
// switched off (id 0) and on again with the same id. The poll starts with the
// first registration and runs while a record is switched on: the first tick
// that finds every record off ends it, reading no key, and switching a record
// on starts it again. A tick with every record off could decide nothing.
//
// A tick reads only the keys it decides on: the key and second key of each
// switched-on record and the four modifiers (a modifier no record uses still
// refuses a combination). Keys no record names never change a decision, and
// on Windows every key read is a call into the system.
//
// A tick after which neither the keys nor the switched-on records have
// changed finds nothing to do. On a keyboard that tells key changes such ticks
// are skipped: a key change, or a record switched on while keys are held or
// still marked down, runs the next tick of the 10 ms grid and no other. The results are those of a
// poll that runs every tick, without waking the tool 100 times a second while
// nothing happens. On other keyboards the poll ticks for good.
//
// A press never runs its handler inside the poll: the call is posted to the
// engine's thread (the window's thread) and runs there once, after the poll
// has returned, so handlers may touch widgets and may wait without holding up
// the poll. The record's handler is looked up when the call runs, so handlers
// dropped meanwhile are never called.
class HotkeyEngine final : public QObject {
  Q_OBJECT

 public:
  static constexpr int32_t kFirstId = 1000001;
  static constexpr int kPollPeriodMs = 10;

  explicit HotkeyEngine(Keyboard& keyboard, QObject* parent = nullptr);
  ~HotkeyEngine() override;

  // Binds `handler` to the combination and returns its id; 0 (and nothing
  // registered) when `key` is 0. A combination registered before keeps its
  // record: the handler is replaced and a switched-off record gets its old id
  // back.
  int32_t RegisterHotkey(HotkeyHandler handler, int32_t key, int32_t modifiers,
                         int32_t secondKey = 0);
  // Switches the record with this id off; id 0 switches every record off and
  // always succeeds. False when no record has the id.
  bool UnregisterHotkey(int32_t id);
  // Switches every record off and forgets their handlers, for an owner of the
  // handlers that goes away: a press seen before runs nothing.
  void DropHandlers();
  // One tick of the poll: reads the keys of the switched-on combinations and
  // the modifiers once and posts the handler of each switched-on combination
  // whose key has just gone down with exactly its modifiers (and its second
  // key) held.
  void PollHotkeys();
  // The keys a tick reads: those of the switched-on records and the modifiers;
  // none while every record is off.
  KeyStates keysPolled() const;

  const std::vector<HotkeyRecord>& records() const { return records_; }
  // Whether a tick of the poll is due.
  bool isPolling() const { return pollTimer_.isActive(); }

 private:
  void SetUpTimer();
  void SwitchedOn(const HotkeyRecord& record);
  // Runs the next tick of the grid (keyboards that tell key changes only).
  void ScheduleTick();

  Keyboard& keyboard_;
  std::vector<HotkeyRecord> records_;
  QTimer pollTimer_;
  bool skipsIdleTicks_ = false;
  std::chrono::steady_clock::time_point firstTickBase_;
  // What the last tick read and whether any of it was down; nothing read: unknown.
  KeyStates keysReadAtLastPoll_;
  bool keysDownAtLastPoll_ = false;
};

}  // namespace vellmora
