#include "battle/BattleData.h"

#include <QComboBox>

#include "app/AppContext.h"
#include "app/PartyMembers.h"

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

uint32_t Battle::BattleObject() const {
  return static_cast<uint32_t>(ReadInt32(context_.session.addresses.BattleAddr));
}

uint32_t Battle::ArrayBehind(uint32_t battleObject, uint32_t pointerField,
                             uint32_t arrayOffset) const {
  return static_cast<uint32_t>(ReadInt32(battleObject + pointerField)) + arrayOffset;
}

uint32_t Battle::UnitArrayAddr() const {
  return ArrayBehind(BattleObject(), kUnitArrayPointer, kUnitArrayOffset);
}

uint32_t Battle::ActionArrayAddr() const {
  return ArrayBehind(BattleObject(), kActionArrayPointer, kActionArrayOffset);
}

Battle::Arrays Battle::UnitAndActionArrays() const {
  const uint32_t battleObject = BattleObject();
  return {ArrayBehind(battleObject, kUnitArrayPointer, kUnitArrayOffset),
          ArrayBehind(battleObject, kActionArrayPointer, kActionArrayOffset)};
}

uint32_t Battle::UnitAddr(uint32_t unitArray, int slot) const {
  return unitArray + static_cast<uint32_t>(slot) * context_.session.BattleUnitStride;
}

std::vector<int> Battle::PartySlots(const QComboBox& unitChooser, bool wholeParty) const {
  return LockedMembers(context_.memory, context_.session, unitChooser.currentIndex(), wholeParty);
}

bool Battle::IsLiving(uint32_t unit) const {
  return ReadInt32(unit + kVitals) > 0;
}

void Battle::Grant(uint32_t unit, int status, int64_t turns) const {
  GrantAll(unit, std::span(&status, 1), turns);
}

void Battle::Clear(uint32_t unit, int status) const {
  ClearAll(unit, std::span(&status, 1));
}

std::optional<std::array<uint8_t, kStatusCount>> Battle::StatusFlags(uint32_t unit) const {
  std::array<uint8_t, kStatusCount> flags{};
  if (!context_.memory.ReadBytes(context_.session.TargetPid, unit + kStatusFlags,
                                 std::as_writable_bytes(std::span(flags)))) {
    return std::nullopt;
  }
  return flags;
}

uint8_t Battle::StatusFlag(uint32_t unit, int status,
                           const std::optional<std::array<uint8_t, kStatusCount>>& flags) const {
  if (flags && status >= 0 && status < kStatusCount) {
    return (*flags)[static_cast<size_t>(status)];
  }
  return context_.memory.ReadByte(context_.session.TargetPid,
                                  unit + kStatusFlags + static_cast<uint32_t>(status));
}

void Battle::GrantAll(uint32_t unit, std::span<const int> statuses, int64_t turns) const {
  SetStatuses(unit, statuses, {0, 1, turns});
}

void Battle::ClearAll(uint32_t unit, std::span<const int> statuses) const {
  SetStatuses(unit, statuses, {1, 0, 0});
}

void Battle::SetStatuses(uint32_t unit, std::span<const int> statuses,
                         const StatusChange& change) const {
  const int32_t pid = context_.session.TargetPid;
  const auto flags = StatusFlags(unit);
  for (int status : statuses) {
    if (StatusFlag(unit, status, flags) == change.from) {
      context_.memory.WriteByte(pid, unit + kStatusFlags + static_cast<uint32_t>(status),
                                change.to);
      context_.memory.WriteInt16(pid, unit + kStatusCounters + 2 * static_cast<uint32_t>(status),
                                 change.turns);
    }
  }
}

int32_t Battle::ReadInt32(uint32_t address) const {
  return context_.memory.ReadInt32(context_.session.TargetPid, address);
}

void Battle::WriteInt32(uint32_t address, int64_t value) const {
  context_.memory.WriteInt32(context_.session.TargetPid, address, value);
}

}  // namespace vellmora::battle
