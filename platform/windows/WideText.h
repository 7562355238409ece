// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Conversions between the interfaces' UTF-8 text and the UTF-16 of the W calls, so that
// names outside the ANSI code page (a folder with Chinese in its name) stay whole.
namespace vellmora {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
// `text` in UTF-8, cut to at most `maxBytes` bytes without splitting a character.
std::string Utf8FromWide(std::wstring_view text, size_t maxBytes);

}  // namespace vellmora
