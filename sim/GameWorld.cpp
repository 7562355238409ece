#include "GameWorld.h"

namespace vellmora::sim {

namespace {

// A save a few hours into the story.
constexpr double kSavedPlayTimeSeconds = 4 * 3600 + 23 * 60 + 7;
constexpr std::uint32_t kBattleObjectSize = 0x4000;
constexpr std::uint32_t kLeaderSlotObjectSize = 0x400;

}  // namespace

GameWorld::GameWorld(GameMemory& memory, const WorldSettings& settings)
    : memory_(memory), heap_(kHeapRegion), seed_(settings.seed), random_(settings.seed) {
  LayOutSave(settings);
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
