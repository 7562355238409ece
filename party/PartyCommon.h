#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace vellmora::party {

// The five members in the game's order; index = member number in every party record.
inline constexpr int kMemberCount = 5;
inline const std::array<QString, kMemberCount> kMemberNames = {
    QStringLiteral("沐川"), QStringLiteral("苏棠"), QStringLiteral("芷萝"), QStringLiteral("岚汐"),
    QStringLiteral("墨崖")};

// Scene actor records, one per member, this far apart.
inline constexpr uint32_t kActorStride = 0x2288;

// A member travels in the party when its membership byte is exactly this.
inline constexpr uint8_t kInParty = 1;

}  // namespace vellmora::party
