#include "app/PartyMembers.h"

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
  std::vector<int> members;
  for (int member = first; member <= last; ++member) {
    if (IsTravelling(memory, session, member)) {
      members.push_back(member);
    }
  }
  return members;
}

}  // namespace vellmora
