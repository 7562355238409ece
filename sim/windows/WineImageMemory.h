// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "GameLayout.h"

namespace vellmora::sim {

// One of the game's sections in the program's image (game-image.ld places them). An
// initialised section has its bytes in the file and Wine maps it from the file (its file
// alignment is a page); a zero-filled one is anonymous memory. The code section is mapped
// from the file, read-only and executable; the data sections are writable. Each becomes its
// own line of /proc/PID/maps, as the real game's sections do.
struct ImageSection {
  GameAddress begin;
  GameAddress end;
  bool file_backed;
  bool code = false;
};

inline constexpr GameAddress kImageBase = 0x400000;

// As game-image.ld lays them out: the game's code first, then its data, where the role
// constants, the item table, the monster array and the title each cross from a file-backed
// section into an anonymous one.
inline constexpr std::array kImageSections{
    ImageSection{kGameCode.begin, kGameCode.end, true, true},
    ImageSection{0x00570000, 0x00580000, true},
    ImageSection{0x00580000, 0x00600000, false},
    ImageSection{0x00600000, 0x00610000, true},
    ImageSection{0x00610000, 0x00970000, false},
    ImageSection{0x00970000, 0x009E0000, true},
    ImageSection{0x009E0000, 0x00CB0000, false},
    ImageSection{0x00CB0000, 0x00CE0000, true},
    ImageSection{0x00CE0000, 0x02280000, false},
    ImageSection{0x02280000, 0x02290000, true},
    ImageSection{0x02290000, 0x022A0000, false},
};
inline constexpr GameAddress kImageGameEnd = kImageSections.back().end;

// Windows reserves at 64 KiB granularity: the music volume at 0x21152000 is reserved from
// 0x21150000.
inline constexpr GameAddress kAllocationGrain = 0x10000;

// The game's memory under Windows: the game's data sections of the program's own image
// (checked against kImageSections), the regions beyond the image reserved at their
// addresses, and a heap from memory Windows gives the program. Released when it ends.
class WineImageMemory {
 public:
  // Null when the image is not where and as it must be, or a region cannot be had at its
  // address; `error` then says which.
  static std::unique_ptr<WineImageMemory> Reserve(std::string& error);

  WineImageMemory(const WineImageMemory&) = delete;
  WineImageMemory& operator=(const WineImageMemory&) = delete;
  ~WineImageMemory();

  // The game's regions as the core sees them: the image's game part and each reserved one.
  std::vector<MemoryRegion> Regions() const;
  const MemoryRegion& heap() const { return heap_; }

  // The game's code section is writable from Reserve() on, for the save to be laid out; this
  // gives it back the protection Wine gave it, read-only and executable. False, with the
  // reason in `error`, when Windows refuses.
  bool ProtectCode(std::string& error) const;

 private:
  WineImageMemory() = default;
  static bool CheckImage(std::string& error);
  static bool SetCodeProtection(DWORD protection, std::string& error);
  bool ReserveBeyondImage(const MemoryRegion& region, std::string& error);
  bool ReserveHeap(std::string& error);

  std::vector<MemoryRegion> reserved_;  // regions beyond the image, as reserved
  MemoryRegion heap_{"heap", 0, 0};
};

}  // namespace vellmora::sim
