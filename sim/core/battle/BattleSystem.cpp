// SPDX-License-Identifier: GPL-3.0-or-later
#include "BattleSystem.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>

namespace vellmora::sim {

namespace {

// The battle object keeps pointers to its unit block and its action block; the arrays start a
// little way into them.
constexpr std::uint32_t kUnitBlockPointer = 0x10;
constexpr std::uint32_t kUnitArrayStart = 0x24c;
constexpr std::uint32_t kActionBlockPointer = 0xc;
constexpr std::uint32_t kActionArrayStart = 0x20;

constexpr int kSlots = 11;
constexpr int kPartySlots = 5;
constexpr std::uint32_t kUnitStride = 0x410;
constexpr std::uint32_t kActionStride = 0x28;

// Battle unit fields.
constexpr std::uint32_t kJing = 0x00;
constexpr std::uint32_t kJingMax = 0x04;
constexpr std::uint32_t kQi = 0x08;
constexpr std::uint32_t kQiMax = 0x0c;
constexpr std::uint32_t kShen = 0x10;
constexpr std::uint32_t kShenMax = 0x14;
constexpr std::uint32_t kPartyValues = 0x44;  // eight floats
constexpr std::uint32_t kStatusFlags = 0x29e;
constexpr std::uint32_t kStatusCounters = 0x2f0;
constexpr std::uint32_t kBossHidesJing = 8;  // bytes before the unit
constexpr int kStatuses = 26;

// Action entry fields.
constexpr std::uint32_t kActionGauge = 0x0;
constexpr std::uint32_t kSpellGauge = 0x4;
constexpr std::int32_t kGaugeFull = 11500;

// Statuses the battle itself looks at.
constexpr std::array<int, 5> kPoisons{0, 1, 2, 3, 4};
constexpr int kStopped = 13;  // 定
constexpr int kAsleep = 16;   // 眠
constexpr int kDead = 24;     // 死亡

constexpr double kTurnSeconds = 1.0;
constexpr int kSpellChance = 4;  // one action in four starts a spell

struct UnitSave {
  std::int32_t jing, jingMax, qi, qiMax, shen, shenMax;
};

// The party in the game's member order, and the enemies of the saved encounter: a boss, two
// of its followers, one already fallen, and two empty places.
constexpr std::array<UnitSave, kSlots> kSavedUnits{{
    {1180, 1320, 560, 640, 410, 480},
    {940, 1050, 720, 800, 650, 700},
    {860, 990, 830, 900, 760, 820},
    {1010, 1100, 480, 520, 390, 450},
    {1240, 1400, 350, 400, 300, 360},
    {5200, 5200, 900, 900, 600, 600},
    {720, 760, 200, 200, 150, 150},
    {680, 700, 180, 180, 160, 160},
    {0, 650, 120, 120, 80, 80},
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
}};
constexpr int kBossSlot = 5;
constexpr int kFallenSlot = 8;

}  // namespace

void BattleSystem::LayOut(SaveContext& save) {
  memory_ = &save.memory;
  random_ = &save.random;
  const GameAddress battle = memory_->Read<std::uint32_t>(address::kBattle);
  const GameAddress units = save.heap.Allocate(kUnitArrayStart + kSlots * kUnitStride);
  const GameAddress actions = save.heap.Allocate(kActionArrayStart + kSlots * kActionStride);
  memory_->Write<std::uint32_t>(battle + kUnitBlockPointer, units);
  memory_->Write<std::uint32_t>(battle + kActionBlockPointer, actions);

  for (int slot = 0; slot < kSlots; ++slot) {
    const UnitSave& saved = kSavedUnits[slot];
    const GameAddress unit = UnitAddress(slot);
    memory_->Write(unit + kJing, saved.jing);
    memory_->Write(unit + kJingMax, saved.jingMax);
    memory_->Write(unit + kQi, saved.qi);
    memory_->Write(unit + kQiMax, saved.qiMax);
    memory_->Write(unit + kShen, saved.shen);
    memory_->Write(unit + kShenMax, saved.shenMax);
    if (slot < kPartySlots) {
      for (std::uint32_t value = 0; value < 8; ++value) {
        // Equipment gives the party small bonuses, some with fractions.
        memory_->Write(unit + kPartyValues + 4 * value,
                       static_cast<float>(RandomBetween(0, 60)) + 0.5f * (value % 2));
      }
    }
    if (Living(slot)) {
      memory_->Write(ActionAddress(slot) + kActionGauge, RandomBetween(1, 9000));
    }
  }
  // A few statuses are already running when the save is loaded.
  const auto setStatus = [this](int slot, int status, std::int16_t turns) {
    memory_->Write<std::uint8_t>(UnitAddress(slot) + kStatusFlags + status, 1);
    memory_->Write(UnitAddress(slot) + kStatusCounters + 2 * status, turns);
  };
  setStatus(0, 5, 3);   // 武升
  setStatus(2, 0, 4);   // 水毒
  setStatus(6, 19, 6);  // 镜
  setStatus(kFallenSlot, kDead, 99);
  memory_->Write<std::uint8_t>(UnitAddress(kBossSlot) - kBossHidesJing, 1);
  // One follower is charging a spell.
  memory_->Write<std::int32_t>(ActionAddress(6) + kActionGauge, 0);
  memory_->Write<std::int32_t>(ActionAddress(6) + kSpellGauge, 3000);
}

GameAddress BattleSystem::UnitAddress(int slot) const {
  const GameAddress battle = memory_->Read<std::uint32_t>(address::kBattle);
  return memory_->Read<std::uint32_t>(battle + kUnitBlockPointer) + kUnitArrayStart +
         static_cast<std::uint32_t>(slot) * kUnitStride;
}

GameAddress BattleSystem::ActionAddress(int slot) const {
  const GameAddress battle = memory_->Read<std::uint32_t>(address::kBattle);
  return memory_->Read<std::uint32_t>(battle + kActionBlockPointer) + kActionArrayStart +
         static_cast<std::uint32_t>(slot) * kActionStride;
}

bool BattleSystem::Present(int slot) const {
  return memory_->Read<std::int32_t>(UnitAddress(slot) + kJingMax) > 0;
}

bool BattleSystem::Living(int slot) const {
  return Present(slot) && memory_->Read<std::int32_t>(UnitAddress(slot) + kJing) > 0;
}

bool BattleSystem::Held(int slot) const {
  const GameAddress flags = UnitAddress(slot) + kStatusFlags;
  return memory_->Read<std::uint8_t>(flags + kStopped) != 0 ||
         memory_->Read<std::uint8_t>(flags + kAsleep) != 0;
}

int BattleSystem::RandomBetween(int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(*random_);
}

void BattleSystem::Advance(double seconds, bool inBattle) {
  if (!inBattle || !memory_) {
    return;
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    if (Living(slot) && !Held(slot)) {
      MoveGauges(slot, seconds);
    }
  }
  sinceTurn_ += seconds;
  while (sinceTurn_ >= kTurnSeconds) {
    sinceTurn_ -= kTurnSeconds;
    Turn();
  }
}

void BattleSystem::MoveGauges(int slot, double seconds) {
  const GameAddress action = ActionAddress(slot);
  // Quick units fill their gauge in about three seconds, slow ones in five.
  const int rate = RandomBetween(2300, 3800);
  const auto step = static_cast<std::int32_t>(rate * seconds);
  const std::int32_t gauge = memory_->Read<std::int32_t>(action + kActionGauge);
  if (gauge <= 0) {
    // Charging a spell: it goes off when its gauge is full.
    const std::int32_t spell = memory_->Read<std::int32_t>(action + kSpellGauge) + step;
    if (spell >= kGaugeFull) {
      Act(slot);
      memory_->Write<std::int32_t>(action + kSpellGauge, 0);
      memory_->Write<std::int32_t>(action + kActionGauge, RandomBetween(1, 1500));
    } else {
      memory_->Write(action + kSpellGauge, spell);
    }
    return;
  }
  if (gauge + step < kGaugeFull) {
    memory_->Write<std::int32_t>(action + kActionGauge, gauge + step);
    return;
  }
  Act(slot);
  if (RandomBetween(1, kSpellChance) == 1) {
    memory_->Write<std::int32_t>(action + kActionGauge, 0);
    memory_->Write<std::int32_t>(action + kSpellGauge, 0);
  } else {
    memory_->Write<std::int32_t>(action + kActionGauge, RandomBetween(1, 1500));
  }
}

void BattleSystem::Act(int slot) {
  // A unit strikes one living unit of the other side.
  const bool party = slot < kPartySlots;
  std::vector<int> targets;
  for (int other = party ? kPartySlots : 0; other < (party ? kSlots : kPartySlots); ++other) {
    if (Living(other)) {
      targets.push_back(other);
    }
  }
  if (targets.empty()) {
    return;
  }
  const int target = targets[RandomBetween(0, static_cast<int>(targets.size()) - 1)];
  Hurt(target, party ? RandomBetween(40, 90) : RandomBetween(20, 60));
}

void BattleSystem::Hurt(int slot, int amount) {
  const GameAddress jing = UnitAddress(slot) + kJing;
  memory_->Write<std::int32_t>(jing, std::max(0, memory_->Read<std::int32_t>(jing) - amount));
}

void BattleSystem::Turn() {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!Present(slot)) {
      continue;
    }
    const GameAddress unit = UnitAddress(slot);
    if (memory_->Read<std::uint8_t>(unit + kStatusFlags + kDead) != 0) {
      memory_->Write<std::int32_t>(unit + kJing, 0);
    }
    for (int poison : kPoisons) {
      if (memory_->Read<std::uint8_t>(unit + kStatusFlags + poison) != 0 && Living(slot)) {
        Hurt(slot, std::max(1, memory_->Read<std::int32_t>(unit + kJingMax) / 50));
      }
    }
    // Every running status lasts one turn less; at 0 it wears off.
    for (int status = 0; status < kStatuses; ++status) {
      const GameAddress flag = unit + kStatusFlags + static_cast<std::uint32_t>(status);
      if (memory_->Read<std::uint8_t>(flag) == 0) {
        continue;
      }
      const GameAddress counter = unit + kStatusCounters + 2 * static_cast<std::uint32_t>(status);
      const auto turns = static_cast<std::int16_t>(memory_->Read<std::int16_t>(counter) - 1);
      if (turns <= 0) {
        memory_->Write<std::uint8_t>(flag, 0);
        memory_->Write<std::int16_t>(counter, 0);
      } else {
        memory_->Write(counter, turns);
      }
    }
  }
}

std::vector<std::string> BattleSystem::StatusLines() const {
  if (!memory_) {
    return {};
  }
  std::ostringstream party;
  party << "Party jing:";
  for (int slot = 0; slot < kPartySlots; ++slot) {
    const GameAddress unit = UnitAddress(slot);
    party << ' ' << memory_->Read<std::int32_t>(unit + kJing) << '/'
          << memory_->Read<std::int32_t>(unit + kJingMax);
  }
  std::ostringstream enemies;
  enemies << "Enemy jing:";
  for (int slot = kPartySlots; slot < kSlots; ++slot) {
    if (Present(slot)) {
      enemies << ' ' << memory_->Read<std::int32_t>(UnitAddress(slot) + kJing);
    } else {
      enemies << " -";
    }
  }
  std::ostringstream gauges;
  gauges << "Action gauges:";
  for (int slot = 0; slot < kSlots; ++slot) {
    gauges << ' ' << memory_->Read<std::int32_t>(ActionAddress(slot) + kActionGauge);
  }
  return {party.str(), enemies.str(), gauges.str()};
}

}  // namespace vellmora::sim
