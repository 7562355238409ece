// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>
#include <vector>

namespace vellmora {

class TargetMemory;
struct Session;

// The five members in the game's order; the index is the member number in every party
// record and the party's battle slot.
inline constexpr int kPartyMemberCount = 5;
inline const std::array<QString, kPartyMemberCount> kPartyMemberNames = {
    QStringLiteral("沐川"), QStringLiteral("苏棠"), QStringLiteral("芷萝"), QStringLiteral("岚汐"),
    QStringLiteral("墨崖")};

// Whether the member travels in the party: its membership byte is exactly 1.
bool IsTravelling(const TargetMemory& memory, const Session& session, int member);

// The members a party lock acts on: all five when `wholeParty`, otherwise the chosen one (an
// enemy or no choice means member 0); of those, only the ones travelling in the party.
std::vector<int> LockedMembers(const TargetMemory& memory, const Session& session, int chosen,
                               bool wholeParty);

}  // namespace vellmora
