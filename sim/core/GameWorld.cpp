// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameWorld.h"

namespace vellmora::sim {

namespace {

// A save a few hours into the story.
constexpr double kSavedPlayTimeSeconds = 4 * 3600 + 23 * 60 + 7;
constexpr std::uint32_t kBattleObjectSize = 0x4000;
constexpr std::uint32_t kLeaderSlotObjectSize = 0x400;

}  // namespace

GameWorld::GameWorld(GameMemory& memory, const WorldSettings& settings,
                     const GameTextDecoder& decoder,
                     std::vector<std::unique_ptr<GameSystem>> systems)
    : memory_(memory),
      heap_(memory.heap()),
      seed_(settings.seed),
      random_(settings.seed),
      systems_(std::move(systems)) {
  LayOutSave(settings);
  SaveContext save{memory_, heap_, random_, settings.switches, decoder};
  for (const auto& system : systems_) {
    system->LayOut(save);
  }
}

void GameWorld::LayOutSave(const WorldSettings& settings) {
  memory_.WriteText(address::kVersionText, settings.version_text);
  memory_.Write<double>(address::kPlayTime, kSavedPlayTimeSeconds);
  memory_.Write<std::uint32_t>(address::kGameMode,
                               settings.start_in_battle ? game_mode::kBattle : game_mode::kField);
  memory_.Write<std::uint32_t>(address::kBattle, heap_.Allocate(kBattleObjectSize));
  memory_.Write<std::uint32_t>(address::kLeaderSlotBase, heap_.Allocate(kLeaderSlotObjectSize));
}

void GameWorld::Advance(double seconds) {
  memory_.Write<double>(address::kPlayTime, PlayTime() + seconds);
  const bool inBattle = InBattle();
  for (const auto& system : systems_) {
    system->Advance(seconds, inBattle);
  }
}

std::vector<std::string> GameWorld::StatusLines() const {
  std::vector<std::string> lines;
  for (const auto& system : systems_) {
    for (std::string& line : system->StatusLines()) {
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

std::vector<std::string> GameWorld::KeyHelp() const {
  std::vector<std::string> lines;
  for (const auto& system : systems_) {
    for (std::string& line : system->KeyHelp()) {
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

bool GameWorld::HandleKey(GameKey key) {
  if (key == GameKey::kBattle) {
    ToggleBattle();
    return true;
  }
  for (const auto& system : systems_) {
    if (system->HandleKey(key)) {
      return true;
    }
  }
  return false;
}

bool GameWorld::InBattle() const {
  return GameMode() == game_mode::kBattle;
}

void GameWorld::ToggleBattle() {
  memory_.Write<std::uint32_t>(address::kGameMode,
                               InBattle() ? game_mode::kField : game_mode::kBattle);
}

double GameWorld::PlayTime() const {
  return memory_.Read<double>(address::kPlayTime);
}

std::string GameWorld::VersionText() const {
  return memory_.ReadText(address::kVersionText, 0x100);
}

std::uint32_t GameWorld::GameMode() const {
  return memory_.Read<std::uint32_t>(address::kGameMode);
}

GameAddress GameWorld::BattleObject() const {
  return memory_.Read<std::uint32_t>(address::kBattle);
}

GameAddress GameWorld::LeaderSlot() const {
  return memory_.Read<std::uint32_t>(address::kLeaderSlotBase) + kLeaderSlotOffset;
}

}  // namespace vellmora::sim
