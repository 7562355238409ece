// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into vellmora-sim: takes the page of the game's version text before main() runs, as
// another mapping would, so the stand-in finds that address taken.

#include <sys/mman.h>

namespace {

constexpr unsigned long kVersionTextPage = 0x604000;

__attribute__((constructor)) void TakeVersionTextPage() {
  mmap(reinterpret_cast<void*>(kVersionTextPage), 0x1000, PROT_READ,
       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
}

}  // namespace
