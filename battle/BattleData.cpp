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

uint32_t Battle::UnitArrayAddr() const {
  const uint32_t battleObject =
      static_cast<uint32_t>(ReadInt32(context_.session.addresses.BattleAddr));
  return static_cast<uint32_t>(ReadInt32(battleObject + kUnitArrayPointer)) + kUnitArrayOffset;
}

uint32_t Battle::ActionArrayAddr() const {
  const uint32_t battleObject =
      static_cast<uint32_t>(ReadInt32(context_.session.addresses.BattleAddr));
  return static_cast<uint32_t>(ReadInt32(battleObject + kActionArrayPointer)) + kActionArrayOffset;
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
  const int32_t pid = context_.session.TargetPid;
  const uint32_t flag = unit + kStatusFlags + static_cast<uint32_t>(status);
  if (context_.memory.ReadByte(pid, flag) == 0) {
    context_.memory.WriteByte(pid, flag, 1);
    context_.memory.WriteInt16(pid, unit + kStatusCounters + 2 * static_cast<uint32_t>(status),
                               turns);
  }
}

void Battle::Clear(uint32_t unit, int status) const {
  const int32_t pid = context_.session.TargetPid;
  const uint32_t flag = unit + kStatusFlags + static_cast<uint32_t>(status);
  if (context_.memory.ReadByte(pid, flag) == 1) {
    context_.memory.WriteByte(pid, flag, 0);
    context_.memory.WriteInt16(pid, unit + kStatusCounters + 2 * static_cast<uint32_t>(status), 0);
  }
}

int32_t Battle::ReadInt32(uint32_t address) const {
  return context_.memory.ReadInt32(context_.session.TargetPid, address);
}

void Battle::WriteInt32(uint32_t address, int64_t value) const {
  context_.memory.WriteInt32(context_.session.TargetPid, address, value);
}

}  // namespace vellmora::battle
