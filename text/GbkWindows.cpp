// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "text/Gbk.h"

namespace vellmora::gbk {

namespace {

constexpr UINT kCodePage = 936;

bool CanEndCharacter(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7e) || (byte >= 0x80 && byte <= 0xfe);
}

// One character of one or two bytes, or nothing when they are no GBK character.
bool DecodeCharacter(const char* bytes, int size, wchar_t& character) {
  return MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes, size, &character, 1) == 1;
}

// Text of the basic plane without surrogates, converted in one call.
void AppendEncoded(QByteArray& out, QStringView run) {
  const auto* wide = reinterpret_cast<const wchar_t*>(run.utf16());
  const int length = static_cast<int>(run.size());
  // No best fit: a character GBK cannot hold becomes '?', never a look-alike.
  const int size =
      WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0, "?", nullptr);
  if (size <= 0) {
    out.append(length, '?');
    return;
  }
  const qsizetype start = out.size();
  out.resize(start + size);
  WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide, length, out.data() + start, size, "?",
                      nullptr);
}

}  // namespace

QString Decode(QByteArrayView bytes) {
  const int size = static_cast<int>(bytes.size());
  if (size == 0) {
    return {};
  }
  // Well-formed text (nearly all of it) in one call.
  const int length =
      MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length > 0) {
    QString text(length, Qt::Uninitialized);
    MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), size,
                        reinterpret_cast<wchar_t*>(text.data()), length);
    return text;
  }
  // Otherwise character by character, so that a bad sequence costs one U+FFFD and no more.
  QString text;
  text.reserve(size);
  int position = 0;
  while (position < size) {
    const auto byte = static_cast<unsigned char>(bytes[position]);
    wchar_t character = 0;
    if (byte < 0x80) {
      text.append(QChar(byte));
      ++position;
    } else if (IsDBCSLeadByteEx(kCodePage, byte)) {
      if (position + 1 == size) {
        break;  // cut inside its last character
      }
      if (DecodeCharacter(bytes.data() + position, 2, character)) {
        text.append(QChar(character));
        position += 2;
      } else {
        text.append(QChar::ReplacementCharacter);
        position += CanEndCharacter(static_cast<unsigned char>(bytes[position + 1])) ? 2 : 1;
      }
    } else {
      const bool known = DecodeCharacter(bytes.data() + position, 1, character);
      text.append(known ? QChar(character) : QChar(QChar::ReplacementCharacter));
      ++position;
    }
  }
  return text;
}

QByteArray Encode(QStringView text) {
  QByteArray out;
  out.reserve(text.size() * 2);
  qsizetype position = 0;
  while (position < text.size()) {
    qsizetype end = position;
    while (end < text.size() && !text[end].isSurrogate()) {
      ++end;
    }
    if (end > position) {
      AppendEncoded(out, text.sliced(position, end - position));
    }
    if (end + 1 == text.size() && text[end].isHighSurrogate()) {
      break;  // cut inside its last character
    }
    if (end < text.size()) {
      // GBK holds nothing outside the basic plane: a pair is one unknown character.
      const bool pair = text[end].isHighSurrogate() && text[end + 1].isLowSurrogate();
      out.append('?');
      end += pair ? 2 : 1;
    }
    position = end;
  }
  return out;
}

}  // namespace vellmora::gbk
