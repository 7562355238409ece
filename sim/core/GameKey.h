// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vellmora::sim {

// The keys the game answers in its window, as the game core's own events: each host turns its
// window system's key codes into these.
enum class GameKey {
  kBattle,   // B: enters or leaves battle
  kDrain,    // D: the poison fog on or off
  kAction,   // Space: opens the chest or picks up the item under the leader
  kMapMode,  // M: maze or town
};

}  // namespace vellmora::sim
