// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

namespace vellmora {

// What a number typed into an edit box is worth: its leading decimal number (optional
// sign, digits, optional fraction), 0 when the text starts with none. Spaces before the
// number are skipped; anything after it is ignored ("12abc" is 12).
double LeadingNumber(QStringView text);

// The leading number truncated toward zero, saturated to the 64-bit range (so a huge or
// non-finite entry never reaches undefined behaviour). Writers then keep the low 8, 16
// or 32 bits of the field's width.
int64_t EnteredInteger(QStringView text);

// The same saturation for a number already in hand.
int64_t TruncateToInteger(double value);

// A float as the player sees it: plain decimal text without an exponent, with the fewest
// digits that read back to the same float (1234567.5 is "1234567.5", 0.1f is "0.1"), so a
// box read back by number entry never changes the value it shows.
QString FloatText(float value);

}  // namespace vellmora
