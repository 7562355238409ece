// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PartyMembers.h"

#include <array>
#include <span>

#include "core/Session.h"
#include "core/TargetMemory.h"

namespace vellmora {

namespace {
constexpr uint8_t kTravelling = 1;
}  // namespace

bool IsTravelling(const TargetMemory& memory, const Session& session, int member) {
  return memory.ReadByte(session.TargetPid, session.addresses.PartyMemberFlagsAddr +
                                                static_cast<uint32_t>(member)) == kTravelling;
}

std::vector<int> LockedMembers(const TargetMemory& memory, const Session& session, int chosen,
                               bool wholeParty) {
  int first = 0;
  int last = 0;
  if (wholeParty) {
    last = kPartyMemberCount - 1;
  } else if (chosen >= 0 && chosen < kPartyMemberCount) {
    first = last = chosen;
  }
  // The membership bytes lie side by side: the locks, ticking twice a second each, read
  // them in one transfer. Byte by byte only when the run cannot be read whole.
  std::array<std::byte, kPartyMemberCount> flags{};
  const std::span<std::byte> asked = std::span(flags).first(static_cast<size_t>(last - first + 1));
  const bool readWhole = memory.ReadBytes(
      session.TargetPid, session.addresses.PartyMemberFlagsAddr + static_cast<uint32_t>(first),
      asked);
  std::vector<int> members;
  for (int member = first; member <= last; ++member) {
    const bool travelling =
        readWhole ? asked[static_cast<size_t>(member - first)] == std::byte{kTravelling}
                  : IsTravelling(memory, session, member);
    if (travelling) {
      members.push_back(member);
    }
  }
  return members;
}

}  // namespace vellmora
