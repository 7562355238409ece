// SPDX-License-Identifier: GPL-3.0-or-later
#include "MiscSystem.h"

#include <algorithm>
#include <array>
#include <iomanip>
#include <sstream>

#include "GameTextsGbk.h"
#include "MiscLayout.h"

namespace vellmora::sim {

namespace layout = misc_layout;

namespace {

// The role constants of the save: ranges, speeds, accelerations, jumps and gravity.
constexpr std::array<float, layout::kRoleConstCount> kRoleConstants{
    300.0f, 500.0f, 800.0f, 2.0f,  4.0f,   6.0f, 400.0f, 600.0f, 800.0f, 1000.0f, 500.0f, 700.0f,
    900.0f, 1.5f,   200.0f, 60.0f, 150.0f, 5.5f, 10.0f,  100.0f, 200.0f, 120.0f,  160.0f, 9.8f};

// The dialogue interface's placement values: subtitles, the box, its cursor, subtitle lines.
constexpr std::array<std::pair<std::uint32_t, std::int32_t>, 14> kDialogueLayout{{
    {0x00, 40},
    {0x04, 560},
    {0x50, 120},
    {0x54, 420},
    {0x58, 560},
    {0x5c, 150},
    {0x110, 640},
    {0x114, 540},
    {0x118, 24},
    {0x11c, 24},
    {0x238, 100},
    {0x23c, 600},
    {0x240, 600},
    {0x244, 32},
}};

constexpr double kChargeSeconds = 2.0;

}  // namespace

GameAddress MiscSystem::Interface() const {
  return memory_->Read<std::uint32_t>(address::kInterfacePtr);
}

GameAddress MiscSystem::Wheel() const {
  return memory_->Read<std::uint32_t>(Interface() + layout::kInterfaceWheel);
}

GameAddress MiscSystem::BattleData() const {
  const GameAddress battle = memory_->Read<std::uint32_t>(address::kBattle);
  return memory_->Read<std::uint32_t>(battle + layout::kBattleDataPointer);
}

void MiscSystem::LayOut(SaveContext& save) {
  memory_ = &save.memory;
  LayOutInterface(save);
  LayOutSwitches(save);
  LayOutDialogue(save);
}

void MiscSystem::LayOutInterface(SaveContext& save) {
  GameHeap& heap = save.heap;
  const GameAddress interface = heap.Allocate(layout::kInterfaceSize);
  memory_->Write<std::uint32_t>(address::kInterfacePtr, interface);

  const GameAddress wheel = heap.Allocate(layout::kWheelSize);
  const GameAddress entries = heap.Allocate(4 * layout::kWheelEntryCount);
  memory_->Write<std::uint32_t>(interface + layout::kInterfaceWheel, wheel);
  memory_->Write<std::uint32_t>(wheel + layout::kWheelEntries, entries);
  for (int k = 0; k < layout::kWheelEntryCount; ++k) {
    const GameAddress entry = heap.Allocate(layout::kEntrySize);
    memory_->Write<std::uint32_t>(entries + 4 * static_cast<std::uint32_t>(k), entry);
    const std::int32_t shown = k % 2 == 0 ? 1 : 0;
    memory_->Write(entry + layout::kEntryFlag, shown);
    memory_->Write(entry + layout::kEntryFlagPair, shown);
  }
  memory_->Write<std::int32_t>(wheel + layout::kWheelFlag, 1);
  const std::array<std::int32_t, 5> charges{3, 0, 5, 1, 2};
  for (std::uint32_t e = 0; e < charges.size(); ++e) {
    memory_->Write(wheel + layout::kWheelCharges + 4 * e, charges[e]);
  }

  const GameAddress handle = heap.Allocate(4);
  const GameAddress minimap = heap.Allocate(layout::kMinimapSize);
  memory_->Write<std::uint32_t>(interface + layout::kInterfaceMinimapHandle, handle);
  memory_->Write<std::uint32_t>(handle, minimap);
  const std::array<std::int32_t, 4> placement{650, 10, 140, 140};
  for (std::uint32_t i = 0; i < placement.size(); ++i) {
    memory_->Write(minimap + layout::kMinimapLeft + 4 * i, placement[i]);
  }
  memory_->Write<std::int32_t>(minimap + layout::kMinimapShown, 1);
  memory_->Write<std::int32_t>(minimap + layout::kMinimapWordA, 0);
  memory_->Write<std::int32_t>(minimap + layout::kMinimapWordB, 1);
  memory_->Write<std::int32_t>(minimap + layout::kMinimapWordC, 1);

  memory_->Write<std::int32_t>(interface + layout::kMiniGameFirstLife, 100);
  memory_->Write<std::int32_t>(interface + layout::kMiniGameSecondLife, 80);
  memory_->Write<std::int32_t>(interface + layout::kMiniGameCombo, 3);
  memory_->Write<std::int32_t>(interface + layout::kMiniGameTime, 120);

  const GameAddress battleData = BattleData();
  memory_->Write<std::int32_t>(battleData + layout::kFirstTransform, 0);
  memory_->Write<std::int32_t>(battleData + layout::kThirdTransform, 2);
  memory_->Write<std::uint32_t>(battleData + layout::kEncounterWord, layout::kEncountersOn);
}

void MiscSystem::LayOutSwitches(SaveContext& save) {
  const GameAddress musicHolder = save.heap.Allocate(0x20);
  const GameAddress music = save.heap.Allocate(0x100);
  memory_->Write<std::uint32_t>(address::kMusicVolume, musicHolder);
  memory_->Write<std::uint32_t>(musicHolder + layout::kMusicHolder, music);
  memory_->Write<std::int32_t>(music + layout::kMusicVolumes, 1200);
  memory_->Write<std::int32_t>(music + layout::kMusicVolumes + 4, 960);
  const GameAddress sfx = save.heap.Allocate(0x100);
  memory_->Write<std::uint32_t>(address::kSfxVolume, sfx);
  memory_->Write<float>(sfx + layout::kSfxVolumes, 0.5f);
  memory_->Write<float>(sfx + layout::kSfxVolumes + 4, 0.8f);

  memory_->Write<std::uint8_t>(address::kParty + layout::kPartyStatuses + 1, 1);  // 退魔
  memory_->Write<float>(address::kLeaderIndex + layout::kStatusTimeAfterLeader, 12.0f);
  memory_->Write<std::uint8_t>(address::kBattle - layout::kRainBeforeBattle, 1);
  memory_->Write<std::uint8_t>(address::kMainMenuIconFlag, 1);

  for (int k = 0; k < layout::kRoleConstCount; ++k) {
    memory_->Write(address::kRoleConst + static_cast<std::uint32_t>(k) * layout::kRoleConstStride,
                   kRoleConstants[static_cast<std::size_t>(k)]);
  }
}

void MiscSystem::LayOutDialogue(SaveContext& save) {
  memory_->Write<std::uint8_t>(address::kDialogueUi + layout::kDialogueOn, 1);
  memory_->Write<std::int32_t>(address::kDialogueUi + layout::kDialogueBoxShown, 1);
  for (const auto& [offset, value] : kDialogueLayout) {
    memory_->Write(address::kDialogueUi + offset, value);
  }
  const std::string_view text = gbk::kDialogueLine;
  const GameAddress buffer = save.heap.Allocate(layout::kDialogueTextBuffer);
  memory_->WriteText(buffer, text);
  memory_->Write<std::uint32_t>(address::kDialogue, buffer);
  memory_->Write<std::int32_t>(address::kDialogue + layout::kDialogueLength,
                               static_cast<std::int32_t>(text.size()));
}

void MiscSystem::Advance(double seconds, bool inBattle) {
  const GameAddress interface = Interface();
  if (inBattle) {
    // The wheel charges element by element, and the transformations build up.
    sinceCharge_ += seconds;
    while (sinceCharge_ >= kChargeSeconds) {
      sinceCharge_ -= kChargeSeconds;
      const GameAddress wheel = Wheel();
      for (std::uint32_t e = 0; e < 5; ++e) {
        const GameAddress charge = wheel + layout::kWheelCharges + 4 * e;
        memory_->Write(charge,
                       std::min(layout::kMaxCharge, memory_->Read<std::int32_t>(charge) + 1));
      }
      const GameAddress data = BattleData();
      for (std::uint32_t counter : {layout::kFirstTransform, layout::kThirdTransform}) {
        memory_->Write(data + counter, memory_->Read<std::int32_t>(data + counter) + 1);
      }
    }
    return;
  }
  // A party status lasts a minute.
  const GameAddress elapsed = address::kLeaderIndex + layout::kStatusTimeAfterLeader;
  const float time = memory_->Read<float>(elapsed) + static_cast<float>(seconds);
  memory_->Write<float>(elapsed, time);
  if (time >= layout::kStatusDuration) {
    for (std::uint32_t k = 0; k < 4; ++k) {
      memory_->Write<std::uint8_t>(address::kParty + layout::kPartyStatuses + k, 0);
    }
    memory_->Write<std::uint8_t>(address::kLeaderIndex - layout::kLureBeforeLeader, 0);
  }
  // The mini-game's clock runs down a second at a time.
  sinceTick_ += seconds;
  while (sinceTick_ >= 1.0) {
    sinceTick_ -= 1.0;
    const std::int32_t left = memory_->Read<std::int32_t>(interface + layout::kMiniGameTime);
    if (left > 0) {
      memory_->Write<std::int32_t>(interface + layout::kMiniGameTime, left - 1);
    }
  }
}

std::vector<std::string> MiscSystem::StatusLines() const {
  std::ostringstream wheel;
  const char* const elements[] = {"水", "火", "风", "雷", "土"};
  wheel << "五灵:";
  for (std::uint32_t e = 0; e < 5; ++e) {
    wheel << ' ' << elements[e]
          << memory_->Read<std::int32_t>(Wheel() + layout::kWheelCharges + 4 * e);
  }
  const GameAddress data = BattleData();
  wheel << "  变身 沐川 " << memory_->Read<std::int32_t>(data + layout::kFirstTransform) << " 芷萝 "
        << memory_->Read<std::int32_t>(data + layout::kThirdTransform);

  std::ostringstream speeds;
  const auto role = [this](int k) {
    return memory_->Read<float>(address::kRoleConst +
                                static_cast<std::uint32_t>(k) * layout::kRoleConstStride);
  };
  speeds << std::fixed << std::setprecision(1) << "主角走速 " << role(layout::kWalkSpeed)
         << "  跑速 " << role(layout::kRunSpeed) << "  遇敌 "
         << (memory_->Read<std::uint32_t>(data + layout::kEncounterWord) == layout::kEncountersOff
                 ? "关"
                 : "开");

  std::ostringstream statuses;
  const char* const names[] = {"避邪", "退魔", "神眼", "精进"};
  statuses << "状态:";
  for (std::uint32_t k = 0; k < 4; ++k) {
    statuses << ' ' << names[k]
             << int{memory_->Read<std::uint8_t>(address::kParty + layout::kPartyStatuses + k)};
  }
  statuses << " 诱敌"
           << int{memory_->Read<std::uint8_t>(address::kLeaderIndex - layout::kLureBeforeLeader)}
           << std::fixed << std::setprecision(1) << "  已过 "
           << memory_->Read<float>(address::kLeaderIndex + layout::kStatusTimeAfterLeader) << "秒";

  std::ostringstream miniGame;
  const GameAddress interface = Interface();
  miniGame << "驱灵: 沐川 " << memory_->Read<std::int32_t>(interface + layout::kMiniGameFirstLife)
           << " 青禾 " << memory_->Read<std::int32_t>(interface + layout::kMiniGameSecondLife)
           << " 连击 " << memory_->Read<std::int32_t>(interface + layout::kMiniGameCombo)
           << " 时间 " << memory_->Read<std::int32_t>(interface + layout::kMiniGameTime);
  return {wheel.str(), speeds.str(), statuses.str(), miniGame.str()};
}

}  // namespace vellmora::sim
