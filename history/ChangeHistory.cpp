// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/ChangeHistory.h"

#include <algorithm>
#include <map>

#include "core/TargetMemory.h"

namespace vellmora {

namespace {

QByteArray ToBytes(std::span<const std::byte> bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

std::span<const std::byte> AsSpan(const QByteArray& bytes) {
  return std::as_bytes(std::span(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QString Hex(uint32_t address) {
  return QStringLiteral("0x") +
         QStringLiteral("%1").arg(address, 8, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

size_t HistoryEntry::Bytes() const {
  // What the entry holds in memory: each write's two byte arrays on the heap (their header and
  // rounding, about 32 bytes each) besides the bytes themselves, so that an action of a
  // thousand small writes counts what it costs.
  constexpr size_t kPerWrite = sizeof(RecordedWrite) + 2 * 32;
  size_t bytes = sizeof(HistoryEntry);
  for (const RecordedWrite& write : writes) {
    bytes += kPerWrite + static_cast<size_t>(write.replaced.size() + write.written.size());
  }
  return bytes;
}

QString HistoryEntry::Title() const {
  QString title =
      label.page.isEmpty() ? label.control : label.page + QStringLiteral(" · ") + label.control;
  if (!label.hotkey.isEmpty()) {
    title += QStringLiteral("（热键 %1）").arg(label.hotkey);
  }
  return title;
}

QString HistoryEntry::Change() const {
  QString change;
  if (!label.before.isEmpty() || !label.after.isEmpty()) {
    change = QStringLiteral("%1 → %2").arg(label.before, label.after);
  }
  if (writes.size() > 1 || (change.isEmpty() && !writes.empty())) {
    const QString count = QStringLiteral("写入 %1 处").arg(writes.size());
    change = change.isEmpty() ? count : change + QStringLiteral("，") + count;
  }
  if (gameActs) {
    change += QStringLiteral("（按键由游戏执行，只能撤销本工具的写入）");
  }
  if (replacedUnknown) {
    change += QStringLiteral("（原值未能读出，不能撤销）");
  }
  return change;
}

ChangeHistory::ChangeHistory(TargetMemory& memory, QObject* parent)
    : QObject(parent), memory_(memory) {}

bool ChangeHistory::IsRecording(int32_t pid) const {
  return actionOpen_ && suspended_ == 0 && pid_ > 0 && pid == pid_;
}

void ChangeHistory::Recorded(int32_t /*pid*/, uint32_t address, std::span<const std::byte> replaced,
                             bool replacedKnown, std::span<const std::byte> written) {
  RecordedWrite& write = pending_.writes.emplace_back();
  write.address = address;
  write.replaced = replacedKnown ? ToBytes(replaced) : QByteArray(qsizetype(written.size()), '\0');
  write.written = ToBytes(written);
  pending_.replacedUnknown = pending_.replacedUnknown || !replacedKnown;
}

void ChangeHistory::BeginAction() {
  pending_ = HistoryEntry();
  actionOpen_ = true;
}

void ChangeHistory::DiscardAction() {
  pending_ = HistoryEntry();
  actionOpen_ = false;
}

void ChangeHistory::NoteGameActs() {
  if (actionOpen_ && suspended_ == 0) {
    pending_.gameActs = true;
  }
}

void ChangeHistory::EndAction(const ActionLabel& label, std::function<bool(bool)> switchControl,
                              std::function<void(bool)> showControl) {
  actionOpen_ = false;
  HistoryEntry entry = std::move(pending_);
  pending_ = HistoryEntry();
  if (entry.writes.empty() && !switchControl) {
    return;  // nothing of the game changed
  }
  entry.time = QTime::currentTime();
  entry.label = label;
  entry.switchControl = std::move(switchControl);
  entry.showControl = std::move(showControl);
  if (Merge(entry)) {
    emit changed();
    return;
  }
  Keep(std::move(entry));
}

bool ChangeHistory::Merge(HistoryEntry& entry) {
  if (!mergeOpen_ || done_.empty() || entry.label.mergeKey == nullptr || entry.switchControl) {
    return false;
  }
  HistoryEntry& last = done_.back();
  if (last.label.mergeKey != entry.label.mergeKey || last.writes.size() != entry.writes.size()) {
    return false;
  }
  for (size_t i = 0; i < entry.writes.size(); ++i) {
    if (last.writes[i].address != entry.writes[i].address) {
      return false;  // another field of the same box (another member, another record)
    }
  }
  // The oldest replaced bytes stay; a longer write (a text that grew) adds the bytes it
  // replaced beyond the older one, a shorter one leaves the older write's tail in place.
  bytes_ -= last.Bytes();
  for (size_t i = 0; i < entry.writes.size(); ++i) {
    RecordedWrite& kept = last.writes[i];
    const RecordedWrite& newer = entry.writes[i];
    if (newer.replaced.size() > kept.replaced.size()) {
      kept.replaced += newer.replaced.mid(kept.replaced.size());
    }
    QByteArray written = newer.written;
    if (kept.written.size() > written.size()) {
      written += kept.written.mid(written.size());
    }
    kept.written = written;
  }
  last.time = entry.time;
  last.label.after = entry.label.after;
  last.gameActs = last.gameActs || entry.gameActs;
  last.replacedUnknown = last.replacedUnknown || entry.replacedUnknown;
  if (entry.showControl) {
    // Shows the oldest text on undo, the newest on redo.
    last.showControl = [show = entry.showControl, older = last.showControl](bool back) {
      (back && older ? older : show)(back);
    };
  }
  bytes_ += last.Bytes();
  Trim();
  return true;
}

void ChangeHistory::Keep(HistoryEntry entry) {
  // A new action drops what was undone, as editors do.
  for (const HistoryEntry& dropped : undone_) {
    bytes_ -= dropped.Bytes();
  }
  undone_.clear();
  mergeOpen_ = entry.label.mergeKey != nullptr;
  bytes_ += entry.Bytes();
  done_.push_back(std::move(entry));
  Trim();
  emit changed();
  if (done_.empty()) {
    Show(QStringLiteral("这一步改动超过 16 MiB，没有记入修改记录"));
  }
}

void ChangeHistory::Trim() {
  // The oldest go first; an entry larger than the whole bound is not kept at all.
  while (!done_.empty() && (done_.size() > kMaxEntries || bytes_ > kMaxBytes)) {
    bytes_ -= done_.front().Bytes();
    done_.pop_front();
  }
}

void ChangeHistory::Attached(int32_t pid) {
  if (pid == pid_) {
    return;
  }
  if (pid_ != 0 && (!done_.empty() || !undone_.empty())) {
    Clear(QStringLiteral("已连接到另一个游戏进程：之前的修改记录已清空"));
  }
  pid_ = pid;
}

void ChangeHistory::Detached() {
  if (pid_ == 0) {
    return;
  }
  pid_ = 0;
  if (!done_.empty() || !undone_.empty()) {
    Clear(QStringLiteral("游戏已退出：修改记录已清空"));
  }
}

void ChangeHistory::Clear(const QString& why) {
  done_.clear();
  undone_.clear();
  bytes_ = 0;
  mergeOpen_ = false;
  emit changed();
  Show(why);
}

void ChangeHistory::Show(const QString& text) {
  status_ = text;
  emit statusShown(text);
}

bool ChangeHistory::Undo() {
  return Apply(Direction::Back);
}

bool ChangeHistory::Redo() {
  return Apply(Direction::Again);
}

int ChangeHistory::UndoSeveral(int count) {
  int undone = 0;
  while (undone < count && Undo()) {
    ++undone;
  }
  return undone;
}

bool ChangeHistory::Apply(Direction direction) {
  const bool back = direction == Direction::Back;
  mergeOpen_ = false;
  if (pid_ <= 0) {
    Show(back ? QStringLiteral("没有连接游戏：无法撤销")
              : QStringLiteral("没有连接游戏：无法重做"));
    return false;
  }
  std::deque<HistoryEntry>& from = back ? done_ : undone_;
  if (from.empty()) {
    Show(back ? QStringLiteral("没有可以撤销的修改") : QStringLiteral("没有可以重做的修改"));
    return false;
  }
  HistoryEntry& entry = from.back();
  const QString verb = back ? QStringLiteral("撤销") : QStringLiteral("重做");
  if (entry.replacedUnknown) {
    Show(QStringLiteral("未%1「%2」：它改写前的值未能读出，这一步保持原样")
             .arg(verb, entry.Title()));
    return false;
  }
  size_t changedWrite = 0;
  if (!StillHolds(entry, direction, &changedWrite)) {
    const RecordedWrite& write = entry.writes[changedWrite];
    const QString value =
        entry.writes.size() == 1 && !entry.label.control.isEmpty()
            ? QStringLiteral("「%1」（%2）").arg(entry.label.control, Hex(write.address))
            : QStringLiteral("%1 处的值").arg(Hex(write.address));
    Show(QStringLiteral("未%1「%2」：游戏已改变了%3，这一步保持原样，什么也没写")
             .arg(verb, entry.Title(), value));
    return false;
  }

  // The history's own writes are not a player's action.
  Suspend();
  bool written = true;
  size_t done = 0;
  const size_t count = entry.writes.size();
  for (; done < count; ++done) {
    const RecordedWrite& write = back ? entry.writes[count - 1 - done] : entry.writes[done];
    if (!WriteSide(write, direction)) {
      written = false;
      break;
    }
  }
  bool restored = true;
  if (!written) {
    // Puts back what this undo or redo already wrote, newest first.
    const Direction reverse = back ? Direction::Again : Direction::Back;
    for (size_t i = done; i-- > 0;) {
      const RecordedWrite& write = back ? entry.writes[count - 1 - i] : entry.writes[i];
      restored = WriteSide(write, reverse) && restored;
    }
  }
  bool switched = true;
  if (written && entry.switchControl) {
    switched = entry.switchControl(back);
  }
  Resume();

  if (!written) {
    const RecordedWrite& failed = back ? entry.writes[count - 1 - done] : entry.writes[done];
    Show(restored ? QStringLiteral("%1「%2」失败：%3 处写不进去，已写的值已经恢复")
                        .arg(verb, entry.Title(), Hex(failed.address))
                  : QStringLiteral("%1「%2」失败：%3 处写不进去，已写的值也未能全部恢复")
                        .arg(verb, entry.Title(), Hex(failed.address)));
    return false;
  }
  if (!switched) {
    Show(QStringLiteral("未%1「%2」：开关现在不能切换").arg(verb, entry.Title()));
    return false;
  }
  if (entry.showControl) {
    entry.showControl(back);
  }
  QString text = QStringLiteral("已%1：%2").arg(verb, entry.Title());
  if (entry.gameActs) {
    text += QStringLiteral("（游戏按键的效果不能%1，只%1了本工具的写入）").arg(verb);
  }
  std::deque<HistoryEntry>& to = back ? undone_ : done_;
  to.push_back(std::move(entry));
  from.pop_back();
  emit changed();
  Show(text);
  return true;
}

bool ChangeHistory::WriteSide(const RecordedWrite& write, Direction direction) const {
  const QByteArray& bytes = direction == Direction::Back ? write.replaced : write.written;
  return memory_.WriteBytes(pid_, write.address, AsSpan(bytes));
}

bool ChangeHistory::StillHolds(const HistoryEntry& entry, Direction direction,
                               size_t* changedWrite) const {
  // Every write's bytes in one gathered read.
  std::vector<QByteArray> now(entry.writes.size());
  std::vector<ProcessMemory::ReadRange> ranges;
  ranges.reserve(entry.writes.size());
  for (size_t i = 0; i < entry.writes.size(); ++i) {
    now[i].resize(entry.writes[i].written.size());
    ranges.push_back({entry.writes[i].address,
                      std::as_writable_bytes(std::span(now[i].data(), size_t(now[i].size())))});
  }
  const size_t read = memory_.ReadRanges(pid_, ranges);
  if (read < ranges.size()) {
    *changedWrite = read;
    return false;
  }
  // What the tool left in each byte: before an undo the last write to it, before a redo the
  // bytes the first write to it replaced. Writes to the same bytes are rare (a wait that
  // lends a record and gives it back), so the plain comparison comes first.
  bool overlap = false;
  std::vector<std::pair<uint32_t, size_t>> order;
  for (size_t i = 0; i < entry.writes.size(); ++i) {
    order.emplace_back(entry.writes[i].address, i);
  }
  std::sort(order.begin(), order.end());
  for (size_t k = 1; k < order.size(); ++k) {
    const RecordedWrite& previous = entry.writes[order[k - 1].second];
    overlap = overlap || uint64_t(previous.address) + uint64_t(previous.written.size()) >
                             uint64_t(order[k].first);
  }
  const bool back = direction == Direction::Back;
  if (!overlap) {
    for (size_t i = 0; i < entry.writes.size(); ++i) {
      const RecordedWrite& write = entry.writes[i];
      if (now[i] != (back ? write.written : write.replaced)) {
        *changedWrite = i;
        return false;
      }
    }
    return true;
  }
  std::map<uint64_t, std::pair<char, size_t>> expected;  // byte address -> value, write
  const size_t count = entry.writes.size();
  for (size_t step = 0; step < count; ++step) {
    const size_t i = back ? step : count - 1 - step;
    const RecordedWrite& write = entry.writes[i];
    const QByteArray& left = back ? write.written : write.replaced;
    for (qsizetype b = 0; b < left.size(); ++b) {
      expected[uint64_t(write.address) + uint64_t(b)] = {left[b], i};
    }
  }
  for (size_t i = 0; i < count; ++i) {
    for (qsizetype b = 0; b < now[i].size(); ++b) {
      const auto& [value, writer] = expected[uint64_t(entry.writes[i].address) + uint64_t(b)];
      if (now[i][b] != value) {
        *changedWrite = writer;
        return false;
      }
    }
  }
  return true;
}

}  // namespace vellmora
