// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTime>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "core/WriteRecorder.h"

namespace vellmora {

class TargetMemory;

// One write of a player's action: where, the bytes it replaced and the bytes it wrote.
struct RecordedWrite {
  uint32_t address = 0;
  QByteArray replaced;
  QByteArray written;
};

// How the window names an action: the page, the control and what the control showed.
struct ActionLabel {
  QString page;     // the page's caption
  QString control;  // the control's caption
  QString hotkey;   // the key combination that clicked the control; empty for mouse and keyboard
  QString before;   // what the control showed before and after (a box's text, a choice, 开/关)
  QString after;
  // The control whose consecutive edits make one entry (a box typed into); null for none.
  const void* mergeKey = nullptr;
};

// One player action that changed the game, or switched a lock or automatic mode.
struct HistoryEntry {
  QTime time;
  ActionLabel label;
  std::vector<RecordedWrite> writes;
  // A replaced value could not be read: the entry cannot be taken back.
  bool replacedUnknown = false;
  // Keys were sent to the game, which carried that part out itself: only the tool's own
  // writes can be taken back.
  bool gameActs = false;
  // For a lock or mode switched without writing: switches it back (true) or again (false);
  // false when the switch did not take.
  std::function<bool(bool back)> switchControl;
  // Shows in the control the value of the side the game was taken to (true: before).
  std::function<void(bool back)> showControl;

  size_t Bytes() const;
  // "人物属性 · 金钱" and, for a hotkey, its key.
  QString Title() const;
  // What changed: "12345 → 99999", "写入 448 处", "开 → 关".
  QString Change() const;
};

// The player's changes to the attached game, for undo and redo. It is the memory's write
// recorder: while an action is open (a player's input being handled) every write is kept
// with the bytes it replaced; writes outside an action, or while recording is suspended (a
// timer tick, the history's own writes), are not.
//
// Undo and redo are whole or nothing: an entry is written back only if every byte it covers
// still holds what the tool left there, checked with one gathered read; a write that fails
// midway is put back. The history belongs to one process and is cleared when another
// attaches or the game goes away.
class ChangeHistory final : public QObject, public WriteRecorder {
  Q_OBJECT

 public:
  static constexpr size_t kMaxEntries = 500;
  static constexpr size_t kMaxBytes = 16 * 1024 * 1024;

  explicit ChangeHistory(TargetMemory& memory, QObject* parent = nullptr);

  bool IsRecording(int32_t pid) const override;
  void Recorded(int32_t pid, uint32_t address, std::span<const std::byte> replaced,
                bool replacedKnown, std::span<const std::byte> written) override;

  // A player's action starts; writes are kept from now on.
  void BeginAction();
  bool IsActionOpen() const { return actionOpen_; }
  bool HasPendingWrites() const { return !pending_.writes.empty(); }
  // The action ends: it becomes an entry if it wrote anything or carries a switch; consecutive
  // edits of one box merge into the entry before (see EndMerge).
  void EndAction(const ActionLabel& label, std::function<bool(bool)> switchControl = {},
                 std::function<void(bool)> showControl = {});
  // Drops what the open action recorded (an action that is not the player's change).
  void DiscardAction();
  // Timer ticks and the history's own writes are never recorded; nests.
  void Suspend() { ++suspended_; }
  void Resume() { --suspended_; }
  // The open action sent keys to the game.
  void NoteGameActs();
  // The player left the box: its next edit starts a new entry.
  void EndMerge() { mergeOpen_ = false; }

  // The game with this process id is attached; another process's history is cleared.
  void Attached(int32_t pid);
  // No game is attached any more.
  void Detached();

  // Takes back the newest entry, or does again the last undone one. False, with the reason in
  // the status, when nothing was written.
  bool Undo();
  bool Redo();
  // Undoes entries, newest first, until `count` of them are undone or one is refused.
  int UndoSeveral(int count);

  // Newest last.
  const std::deque<HistoryEntry>& done() const { return done_; }
  // The next to redo last.
  const std::deque<HistoryEntry>& undone() const { return undone_; }
  size_t bytesKept() const { return bytes_; }
  int32_t pid() const { return pid_; }
  const QString& status() const { return status_; }

 signals:
  // The entries changed.
  void changed();
  // A text for the player: what undo or redo did, or why it did nothing.
  void statusShown(const QString& text);

 private:
  enum class Direction { Back, Again };
  bool Apply(Direction direction);
  // Whether every byte the entry covers still holds what the tool left there; otherwise the
  // write whose bytes changed.
  bool StillHolds(const HistoryEntry& entry, Direction direction, size_t* changedWrite) const;
  bool WriteSide(const RecordedWrite& write, Direction direction) const;
  bool Merge(HistoryEntry& entry);
  void Keep(HistoryEntry entry);
  void Trim();
  void Clear(const QString& why);
  void Show(const QString& text);

  TargetMemory& memory_;
  int32_t pid_ = 0;
  bool actionOpen_ = false;
  int suspended_ = 0;
  bool mergeOpen_ = false;
  HistoryEntry pending_;
  std::deque<HistoryEntry> done_;
  std::deque<HistoryEntry> undone_;
  size_t bytes_ = 0;
  QString status_;
};

}  // namespace vellmora
