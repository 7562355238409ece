// SPDX-License-Identifier: GPL-3.0-or-later
#include "WineImageMemory.h"

#include <windows.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "GameMemory.h"

namespace vellmora::sim {

namespace {

constexpr std::uint32_t kHeapSize = 0x200000;
// Above the game's own addresses, and below 2 GiB so that every pointer fits a game word.
constexpr std::uint64_t kHeapSearchFrom = 0x03000000;
constexpr std::uint64_t kHeapSearchTo = 0x7FFF0000;

constexpr bool SectionsFollowEachOther() {
  for (std::size_t i = 0; i < kImageSections.size(); ++i) {
    const ImageSection& section = kImageSections[i];
    if (section.begin % kPageSize != 0 || section.end % kPageSize != 0 ||
        section.end <= section.begin || (i > 0 && section.begin != kImageSections[i - 1].end)) {
      return false;
    }
  }
  return kImageSections.front().begin == kImageBase + kPageSize && kImageSections.front().code &&
         kImageSections.front().end == kGameCode.end;
}

constexpr bool EveryRegionIsInTheImageOrBeyondIt() {
  for (const MemoryRegion& region : kGameRegions) {
    const bool inImage =
        region.begin >= kImageSections.front().begin && region.end <= kImageGameEnd;
    if (!inImage && region.begin < kImageGameEnd) {
      return false;
    }
  }
  return true;
}

// True when a file-backed section ends inside the record and an anonymous one goes on.
constexpr bool CrossesIntoAnonymous(GameAddress begin, std::uint32_t size) {
  for (std::size_t i = 0; i + 1 < kImageSections.size(); ++i) {
    const ImageSection& here = kImageSections[i];
    if (here.file_backed && !kImageSections[i + 1].file_backed && begin < here.end &&
        here.end < begin + size) {
      return true;
    }
  }
  return false;
}

static_assert(SectionsFollowEachOther());
static_assert(EveryRegionIsInTheImageOrBeyondIt());
static_assert(CrossesIntoAnonymous(address::kMonsterPresent, kMonsterArraySize),
              "the monster array must cross from one section into the next");

std::string Hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%08" PRIx64, value);
  return text;
}

std::string Describe(const MemoryRegion& region) {
  return std::string(region.name) + " at " + Hex(region.begin) + ".." + Hex(region.end);
}

std::string LastError() {
  return "Windows error " + std::to_string(GetLastError());
}

// What holds an address already, for the message when a region cannot be had there.
std::string Occupant(void* address) {
  MEMORY_BASIC_INFORMATION info{};
  if (VirtualQuery(address, &info, sizeof info) == 0 || info.State == MEM_FREE) {
    return "";
  }
  const char* kind = info.Type == MEM_IMAGE    ? "a loaded image"
                     : info.Type == MEM_MAPPED ? "a mapped view"
                                               : "private memory";
  return std::string(" (taken by ") + kind + " from " +
         Hex(reinterpret_cast<std::uintptr_t>(info.AllocationBase)) + ")";
}

}  // namespace

std::unique_ptr<WineImageMemory> WineImageMemory::Reserve(std::string& error) {
  if (!CheckImage(error) || !SetCodeProtection(PAGE_READWRITE, error)) {
    return nullptr;
  }
  std::unique_ptr<WineImageMemory> memory(new WineImageMemory());
  for (const MemoryRegion& region : kGameRegions) {
    if (region.begin >= kImageGameEnd && !memory->ReserveBeyondImage(region, error)) {
      return nullptr;
    }
  }
  if (!memory->ReserveHeap(error)) {
    return nullptr;
  }
  return memory;
}

bool WineImageMemory::CheckImage(std::string& error) {
  const auto* base = reinterpret_cast<const std::byte*>(GetModuleHandleW(nullptr));
  if (base != GameMemory::At(kImageBase)) {
    // The image was moved: the game's addresses are not the program's sections.
    error = "the program was loaded at " + Hex(reinterpret_cast<std::uintptr_t>(base)) +
            ", not at its base " + Hex(kImageBase) + ": the game's addresses are not in it";
    return false;
  }
  IMAGE_DOS_HEADER dos;
  std::memcpy(&dos, base, sizeof dos);
  IMAGE_NT_HEADERS nt;
  std::memcpy(&nt, base + dos.e_lfanew, sizeof nt);
  const std::byte* table = base + dos.e_lfanew + offsetof(IMAGE_NT_HEADERS, OptionalHeader) +
                           nt.FileHeader.SizeOfOptionalHeader;
  std::size_t next = 0;
  for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
    IMAGE_SECTION_HEADER header;
    std::memcpy(&header, table + i * sizeof header, sizeof header);
    if (std::memcmp(header.Name, ".gm_", 4) != 0) {
      continue;
    }
    // Each of the game's sections where and of the kind the table says.
    const ImageSection* expected = next < kImageSections.size() ? &kImageSections[next] : nullptr;
    const GameAddress begin = kImageBase + header.VirtualAddress;
    const bool code = (header.Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0 &&
                      (header.Characteristics & IMAGE_SCN_MEM_WRITE) == 0;
    if (expected == nullptr || begin != expected->begin ||
        (header.SizeOfRawData != 0) != expected->file_backed || code != expected->code) {
      error = "the program's image does not lay out the game's section at " + Hex(begin) +
              " as the stand-in expects";
      return false;
    }
    ++next;
  }
  if (next != kImageSections.size()) {
    error = "the program's image lacks game sections (found " + std::to_string(next) + ")";
    return false;
  }
  return true;
}

bool WineImageMemory::SetCodeProtection(DWORD protection, std::string& error) {
  DWORD before = 0;
  if (!VirtualProtect(GameMemory::At(kGameCode.begin), kGameCode.end - kGameCode.begin, protection,
                      &before)) {
    error = "cannot change the protection of the game's code at " + Hex(kGameCode.begin) + ".." +
            Hex(kGameCode.end) + ": " + LastError();
    return false;
  }
  return true;
}

bool WineImageMemory::ProtectCode(std::string& error) const {
  return SetCodeProtection(PAGE_EXECUTE_READ, error);
}

bool WineImageMemory::ReserveBeyondImage(const MemoryRegion& region, std::string& error) {
  const GameAddress grainBegin = region.begin - region.begin % kAllocationGrain;
  void* got = VirtualAlloc(GameMemory::At(region.begin), region.end - region.begin,
                           MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (got != GameMemory::At(grainBegin)) {
    error = "cannot reserve the " + Describe(region) + ": " + LastError() +
            Occupant(GameMemory::At(region.begin));
    if (got != nullptr) {
      VirtualFree(got, 0, MEM_RELEASE);
    }
    return false;
  }
  reserved_.push_back(region);
  return true;
}

bool WineImageMemory::ReserveHeap(std::string& error) {
  void* heap = VirtualAlloc(nullptr, kHeapSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  auto at = reinterpret_cast<std::uintptr_t>(heap);
  if (heap != nullptr && std::uint64_t{at} + kHeapSize > kHeapSearchTo) {
    // A 64-bit Windows may give memory above the game's reach: look for some below it.
    VirtualFree(heap, 0, MEM_RELEASE);
    heap = nullptr;
    for (std::uint64_t base = kHeapSearchFrom; heap == nullptr && base < kHeapSearchTo;
         base += kHeapSize) {
      heap = VirtualAlloc(reinterpret_cast<void*>(static_cast<std::uintptr_t>(base)), kHeapSize,
                          MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    }
    at = reinterpret_cast<std::uintptr_t>(heap);
  }
  if (heap == nullptr) {
    error = "cannot allocate the game's heap: " + LastError();
    return false;
  }
  heap_ =
      MemoryRegion{"heap", static_cast<GameAddress>(at), static_cast<GameAddress>(at + kHeapSize)};
  return true;
}

WineImageMemory::~WineImageMemory() {
  for (const MemoryRegion& region : reserved_) {
    VirtualFree(GameMemory::At(region.begin - region.begin % kAllocationGrain), 0, MEM_RELEASE);
  }
  if (heap_.end != 0) {
    VirtualFree(GameMemory::At(heap_.begin), 0, MEM_RELEASE);
  }
}

std::vector<MemoryRegion> WineImageMemory::Regions() const {
  std::vector<MemoryRegion> regions{
      MemoryRegion{"image", kImageSections.front().begin, kImageGameEnd}};
  regions.insert(regions.end(), reserved_.begin(), reserved_.end());
  return regions;
}

}  // namespace vellmora::sim
