// SPDX-License-Identifier: GPL-3.0-or-later
#include "battle/BattleData.h"

#include <QComboBox>

#include "app/AppContext.h"
#include "app/PartyMembers.h"
#include "core/FieldBatch.h"

namespace vellmora::battle {

namespace {

constexpr const char* kStatusCaptions[kStatusCount] = {
    "水毒", "火毒", "风毒", "毒雷", "土毒", "武升", "武降", "防升", "防降",
    "运升", "运降", "速升", "速降", "定",   "封",   "禁",   "眠",   "乱",
    "狂",   "镜",   "壁",   "界",   "隐",   "濒死", "死亡", "避毒"};

}  // namespace

QString StatusCaption(int status) {
  return QString::fromUtf8(kStatusCaptions[status]);
}

Battle::Battle(AppContext& context) : context_(context) {}

bool Battle::InBattle() const {
  return IsInBattle(context_.memory, context_.session);
}

std::optional<Battle::Arrays> Battle::Current() const {
  const AddressTable& addresses = context_.session.addresses;
  FieldBatch fields(context_.memory, context_.session.TargetPid);
  fields.Add(addresses.GameModeAddr, 4);
  fields.Add(addresses.BattleAddr, 4);
  fields.Read();
  // The same test as IsInBattle: an unresolved mode row (0) cannot be read.
  if (fields.ReadInt32(addresses.GameModeAddr) != kBattleMode) {
    return std::nullopt;
  }
  const auto battleObject = static_cast<uint32_t>(fields.ReadInt32(addresses.BattleAddr));
  // The two pointer fields lie side by side: one transfer for both.
  fields.Add(battleObject + kActionArrayPointer, kUnitArrayPointer + 4 - kActionArrayPointer);
  fields.Read();
  const auto arrayBehind = [&](uint32_t pointerField, uint32_t arrayOffset) {
    return static_cast<uint32_t>(fields.ReadInt32(battleObject + pointerField)) + arrayOffset;
  };
  return Arrays{arrayBehind(kUnitArrayPointer, kUnitArrayOffset),
                arrayBehind(kActionArrayPointer, kActionArrayOffset)};
}

uint32_t Battle::UnitAddr(uint32_t unitArray, int slot) const {
  return unitArray + static_cast<uint32_t>(slot) * context_.session.BattleUnitStride;
}

std::vector<int> Battle::PartySlots(const QComboBox& unitChooser, bool wholeParty) const {
  return LockedMembers(context_.memory, context_.session, unitChooser.currentIndex(), wholeParty);
}

std::vector<uint32_t> Battle::Living(std::span<const uint32_t> units) const {
  const FieldBatch jing =
      FieldBatch::ReadEach(context_.memory, context_.session.TargetPid, units, kVitals, 4);
  std::vector<uint32_t> living;
  for (uint32_t unit : units) {
    if (jing.ReadInt32(unit + kVitals) > 0) {
      living.push_back(unit);
    }
  }
  return living;
}

void Battle::GrantAll(std::span<const uint32_t> units, std::span<const int> statuses,
                      int64_t turns) const {
  SetStatuses(units, statuses, {0, 1, turns});
}

void Battle::ClearAll(std::span<const uint32_t> units, std::span<const int> statuses) const {
  SetStatuses(units, statuses, {1, 0, 0});
}

void Battle::SetStatuses(std::span<const uint32_t> units, std::span<const int> statuses,
                         const StatusChange& change) const {
  const int32_t pid = context_.session.TargetPid;
  const FieldBatch flags =
      FieldBatch::ReadEach(context_.memory, pid, units, kStatusFlags, kStatusCount);
  for (uint32_t unit : units) {
    for (int status : statuses) {
      const uint32_t flag = unit + kStatusFlags + static_cast<uint32_t>(status);
      if (flags.ReadByte(flag) == change.from) {
        context_.memory.WriteByte(pid, flag, change.to);
        context_.memory.WriteInt16(pid, unit + kStatusCounters + 2 * static_cast<uint32_t>(status),
                                   change.turns);
      }
    }
  }
}

void Battle::WriteInt32(uint32_t address, int64_t value) const {
  context_.memory.WriteInt32(context_.session.TargetPid, address, value);
}

}  // namespace vellmora::battle
