#include "GameSystem.h"

namespace vellmora::sim {

std::vector<std::unique_ptr<GameSystem>> CreateGameSystems() {
  std::vector<std::unique_ptr<GameSystem>> systems;
  // Each part of the game adds itself here.
  return systems;
}

}  // namespace vellmora::sim
