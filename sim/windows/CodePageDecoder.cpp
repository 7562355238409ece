// SPDX-License-Identifier: GPL-3.0-or-later
#include "CodePageDecoder.h"

#include <windows.h>

namespace vellmora::sim {

namespace {

constexpr UINT kGbkCodePage = 936;

std::wstring Wide(UINT codePage, std::string_view text) {
  if (text.empty()) {
    return {};
  }
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::wstring Utf16(std::string_view utf8) {
  return Wide(CP_UTF8, utf8);
}

std::string CodePageDecoder::ToUtf8(std::string_view gbk) const {
  const std::wstring wide = Wide(kGbkCodePage, gbk);
  if (wide.empty()) {
    return {};
  }
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

}  // namespace vellmora::sim
