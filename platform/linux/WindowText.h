// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text conversions for window class names and titles read from X11 properties.
namespace vellmora {

// Longest class name or title a window entry carries, in bytes.
inline constexpr size_t kWindowTextLimit = 255;

// The first at most `maxBytes` bytes of UTF-8 `text`, never ending inside a
// multi-byte character (a cut character is dropped whole).
std::string_view CutUtf8(std::string_view text, size_t maxBytes);

// ISO 8859-1 text (the STRING property type) as UTF-8.
std::string Latin1ToUtf8(std::string_view text);

// The class part (res_class) of a WM_CLASS value "res_name\0res_class\0";
// empty when the value has none.
std::string_view ClassFromWmClass(std::string_view wmClass);

}  // namespace vellmora
