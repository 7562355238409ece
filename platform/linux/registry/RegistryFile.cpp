// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/registry/RegistryFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace vellmora {

namespace {

constexpr std::string_view kSignature = "WINE REGISTRY Version 2";
constexpr std::string_view kWin64Line = "#arch=win64";
// Seconds from 1601-01-01, where Windows file times start, to 1970-01-01.
constexpr int64_t kFileTimeEpochOffset = 11644473600;

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const size_t slash = path.find('\\');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty()) {
      parts.push_back(part);
    }
    if (slash == std::string_view::npos) {
      break;
    }
    path.remove_prefix(slash + 1);
  }
  return parts;
}

// Whether `path`'s first components are those of `ancestor` (all of them when `whole`).
bool StartsWithKey(std::string_view path, std::string_view ancestor, bool* whole) {
  const auto parts = Components(path);
  const auto wanted = Components(ancestor);
  if (parts.size() < wanted.size()) {
    return false;
  }
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (!SameName(parts[i], wanted[i])) {
      return false;
    }
  }
  *whole = parts.size() == wanted.size();
  return true;
}

bool SameKey(std::string_view a, std::string_view b) {
  bool whole = false;
  return StartsWithKey(a, b, &whole) && whole;
}

std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  return line;
}

void AppendUtf8(std::string& out, uint32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

// The UTF-16 units of a UTF-8 text; a malformed byte stands for itself.
std::vector<uint16_t> Utf16Units(std::string_view utf8) {
  std::vector<uint16_t> units;
  for (size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    if (i + static_cast<size_t>(extra) >= utf8.size()) {
      extra = 0;  // cut short: the byte stands for itself
    }
    uint32_t codePoint = extra == 0 ? byte : byte & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
      codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += 1 + static_cast<size_t>(extra);
    if (codePoint >= 0x10000) {
      codePoint -= 0x10000;
      units.push_back(static_cast<uint16_t>(0xD800 | (codePoint >> 10)));
      units.push_back(static_cast<uint16_t>(0xDC00 | (codePoint & 0x3FF)));
    } else {
      units.push_back(static_cast<uint16_t>(codePoint));
    }
  }
  return units;
}

// Scans a quoted text starting at `text[0] == '"'`; the position after its closing quote, or
// npos.
size_t QuotedEnd(std::string_view text) {
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// The value's name of a value line: "name"=... or @=...
std::optional<std::string> ValueName(std::string_view line, size_t* nameEnd) {
  if (line.starts_with('@')) {
    *nameEnd = 1;
    return std::string();
  }
  if (!line.starts_with('"')) {
    return std::nullopt;
  }
  const size_t end = QuotedEnd(line);
  if (end == std::string_view::npos) {
    return std::nullopt;
  }
  *nameEnd = end;
  return UnescapeRegistryText(line.substr(1, end - 2));
}

std::string ValueLine(std::string_view name, const RegistryValue& value) {
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about a literal
  // put before a std::string with operator+.
  std::string line;
  if (name.empty()) {
    line = "@=";
  } else {
    line += '"';
    line += EscapeRegistryText(name, "\"");
    line += "\"=";
  }
  if (value.kind == RegistryValue::Kind::String) {
    line += '"';
    line += EscapeRegistryText(value.text, "\"");
    line += '"';
  } else {
    char hex[16];
    std::snprintf(hex, sizeof hex, "dword:%08x", value.dword);
    line += hex;
  }
  return line + "\n";
}

}  // namespace

std::string EscapeRegistryText(std::string_view utf8, std::string_view quoted) {
  static constexpr char kEscapes[33] = ".......abtnvfr.............e....";
  const std::vector<uint16_t> units = Utf16Units(utf8);
  std::string out;
  char buffer[16];
  for (size_t i = 0; i < units.size(); ++i) {
    const uint16_t unit = units[i];
    const bool more = i + 1 < units.size();
    if (unit > 127) {
      // A hex digit after the escape would be read as part of it: then all four digits.
      const bool hexNext = more && units[i + 1] < 128 && std::isxdigit(units[i + 1]);
      std::snprintf(buffer, sizeof buffer, hexNext ? "\\x%04x" : "\\x%x", unit);
      out += buffer;
    } else if (unit < 32) {
      if (kEscapes[unit] != '.') {
        out.push_back('\\');
        out.push_back(kEscapes[unit]);
      } else {
        const bool octalNext = more && units[i + 1] >= '0' && units[i + 1] <= '7';
        std::snprintf(buffer, sizeof buffer, octalNext ? "\\%03o" : "\\%o", unit);
        out += buffer;
      }
    } else {
      const char c = static_cast<char>(unit);
      if (c == '\\' || quoted.find(c) != std::string_view::npos) {
        out.push_back('\\');
      }
      out.push_back(c);
    }
  }
  return out;
}

std::optional<std::string> UnescapeRegistryText(std::string_view text) {
  std::vector<uint32_t> units;  // UTF-16 units, or raw bytes past ASCII marked above 0xFFFF
  constexpr uint32_t kRawByte = 0x10000;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c != '\\') {
      units.push_back(c < 0x80 ? c : kRawByte | c);
      continue;
    }
    if (++i == text.size()) {
      return std::nullopt;
    }
    const char e = text[i];
    switch (e) {
      case 'a':
        units.push_back('\a');
        break;
      case 'b':
        units.push_back('\b');
        break;
      case 'e':
        units.push_back(0x1b);
        break;
      case 'f':
        units.push_back('\f');
        break;
      case 'n':
        units.push_back('\n');
        break;
      case 'r':
        units.push_back('\r');
        break;
      case 't':
        units.push_back('\t');
        break;
      case 'v':
        units.push_back('\v');
        break;
      case 'x': {
        uint32_t unit = 0;
        int digits = 0;
        while (digits < 4 && i + 1 < text.size() &&
               std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
          const char h = LowerAscii(text[++i]);
          unit = unit * 16 + static_cast<uint32_t>(h <= '9' ? h - '0' : h - 'a' + 10);
          ++digits;
        }
        if (digits == 0) {
          return std::nullopt;
        }
        units.push_back(unit);
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          uint32_t unit = static_cast<uint32_t>(e - '0');
          for (int digits = 1;
               digits < 3 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7';
               ++digits) {
            unit = unit * 8 + static_cast<uint32_t>(text[++i] - '0');
          }
          units.push_back(unit);
        } else {
          units.push_back(static_cast<unsigned char>(e));
        }
    }
  }
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    const uint32_t unit = units[i];
    if (unit & kRawByte) {
      out.push_back(static_cast<char>(unit & 0xFF));
    } else if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
               units[i + 1] < 0xE000) {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00));
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

std::optional<RegistryFile> RegistryFile::Parse(std::string_view text) {
  if (!text.starts_with(kSignature)) {
    return std::nullopt;
  }
  RegistryFile file;
  Line* continued = nullptr;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = end == std::string_view::npos ? text : text.substr(0, end + 1);
    text.remove_prefix(line.size());
    const std::string_view content = WithoutLineEnd(line);

    if (continued) {
      // A long binary value goes on over the next lines, each but the last ending in "\".
      continued->text += line;
      if (!content.ends_with('\\')) {
        continued = nullptr;
      }
      continue;
    }
    if (content.starts_with('[')) {
      size_t close = std::string_view::npos;
      for (size_t i = 1; i < content.size(); ++i) {
        if (content[i] == '\\') {
          ++i;
        } else if (content[i] == ']') {
          close = i;
          break;
        }
      }
      if (close == std::string_view::npos) {
        return std::nullopt;
      }
      const std::optional<std::string> path = UnescapeRegistryText(content.substr(1, close - 1));
      if (!path) {
        return std::nullopt;
      }
      file.keys_.push_back(Key{*path, {Line{std::string(line), {}, false}}});
      continue;
    }
    if (file.keys_.empty()) {
      file.preamble_ += line;
      continue;
    }
    Line entry{std::string(line), {}, false};
    size_t nameEnd = 0;
    if (std::optional<std::string> name = ValueName(content, &nameEnd)) {
      entry.isValue = true;
      entry.valueName = std::move(*name);
    }
    file.keys_.back().lines.push_back(std::move(entry));
    if (file.keys_.back().lines.back().isValue && content.ends_with('\\')) {
      continued = &file.keys_.back().lines.back();
    }
  }
  return file;
}

RegistryFile RegistryFile::Empty(bool win64) {
  RegistryFile file;
  file.preamble_ = std::string(kSignature) +
                   "\n;; All keys relative to \\\\Machine\n\n#arch=" + (win64 ? "win64" : "win32") +
                   "\n";
  return file;
}

std::string RegistryFile::Text() const {
  std::string text = preamble_;
  for (const Key& key : keys_) {
    for (const Line& line : key.lines) {
      text += line.text;
    }
  }
  return text;
}

bool RegistryFile::IsWin64() const {
  std::string_view rest = preamble_;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    if (WithoutLineEnd(rest.substr(0, end)) == kWin64Line) {
      return true;
    }
    if (end == std::string_view::npos) {
      break;
    }
    rest.remove_prefix(end + 1);
  }
  return false;
}

RegistryFile::Key* RegistryFile::FindKey(std::string_view keyPath) {
  const auto found = std::find_if(keys_.begin(), keys_.end(),
                                  [&](const Key& key) { return SameKey(key.path, keyPath); });
  return found == keys_.end() ? nullptr : &*found;
}

const RegistryFile::Key* RegistryFile::FindKey(std::string_view keyPath) const {
  return const_cast<RegistryFile*>(this)->FindKey(keyPath);
}

bool RegistryFile::HasKey(std::string_view keyPath) const {
  return FindKey(keyPath) != nullptr;
}

std::optional<std::string> RegistryFile::StoredKeyPath(std::string_view keyPath) const {
  const Key* key = FindKey(keyPath);
  return key ? std::optional(key->path) : std::nullopt;
}

std::optional<RegistryValue> RegistryFile::Value(std::string_view keyPath,
                                                 std::string_view name) const {
  const Key* key = FindKey(keyPath);
  if (!key) {
    return std::nullopt;
  }
  for (const Line& line : key->lines) {
    if (!line.isValue || !SameName(line.valueName, name)) {
      continue;
    }
    size_t nameEnd = 0;
    const std::string_view content = WithoutLineEnd(line.text);
    ValueName(content, &nameEnd);
    std::string_view data = content.substr(nameEnd);
    if (!data.starts_with('=')) {
      return std::nullopt;
    }
    data.remove_prefix(1);
    if (data.starts_with('"')) {
      const size_t end = QuotedEnd(data);
      if (end == std::string_view::npos) {
        return std::nullopt;
      }
      const auto text = UnescapeRegistryText(data.substr(1, end - 2));
      return text ? std::optional(RegistryValue::String(*text)) : std::nullopt;
    }
    if (data.starts_with("dword:")) {
      // The file may have been edited by hand: a dword without its hexadecimal digits, or
      // one past 32 bits, is no value rather than an exception.
      data.remove_prefix(6);
      uint32_t dword = 0;
      const auto [end, error] = std::from_chars(data.data(), data.data() + data.size(), dword, 16);
      return error == std::errc() ? std::optional(RegistryValue::Dword(dword)) : std::nullopt;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::string RegistryFile::SpellNewKey(std::string_view keyPath) const {
  // Each component is spelled as the file already spells it under the same parents.
  const auto parts = Components(keyPath);
  std::string spelled;
  for (size_t c = 0; c < parts.size(); ++c) {
    std::string_view spelling = parts[c];
    for (const Key& key : keys_) {
      const auto stored = Components(key.path);
      if (stored.size() <= c) {
        continue;
      }
      bool same = true;
      for (size_t i = 0; i <= c && same; ++i) {
        same = SameName(stored[i], parts[i]);
      }
      if (same) {
        spelling = stored[c];
        break;
      }
    }
    if (c) {
      spelled += '\\';
    }
    spelled += spelling;
  }
  return spelled;
}

void RegistryFile::SetValue(std::string_view keyPath, std::string_view name,
                            const RegistryValue& value, int64_t unixTime) {
  const std::string line = ValueLine(name, value);
  if (Key* key = FindKey(keyPath)) {
    auto existing = std::find_if(key->lines.begin(), key->lines.end(), [&](const Line& l) {
      return l.isValue && SameName(l.valueName, name);
    });
    if (existing != key->lines.end()) {
      // The name keeps the spelling it has.
      existing->text = ValueLine(existing->valueName, value);
      return;
    }
    // After the last value, or after the header and its # lines when it has none.
    size_t at = 1;
    for (size_t i = 1; i < key->lines.size(); ++i) {
      if (key->lines[i].isValue || (at == i && key->lines[i].text.starts_with('#'))) {
        at = i + 1;
      }
    }
    // The line before may be the file's last, written without a line end.
    if (std::string& before = key->lines[at - 1].text; !before.ends_with('\n')) {
      before += "\n";
    }
    key->lines.insert(key->lines.begin() + static_cast<std::ptrdiff_t>(at),
                      Line{line, std::string(name), true});
    return;
  }

  // A new key goes at the end, after a blank line as Wine writes them.
  std::string& tail = keys_.empty() ? preamble_ : keys_.back().lines.back().text;
  if (!tail.empty() && tail.back() != '\n') {
    tail += "\n";
  }
  if (keys_.empty()) {
    preamble_ += "\n";
  } else {
    keys_.back().lines.push_back(Line{"\n", {}, false});
  }
  Key key = NewKey(SpellNewKey(keyPath), unixTime);
  key.lines.push_back(Line{line, std::string(name), true});
  keys_.push_back(std::move(key));
}

RegistryFile::Key RegistryFile::NewKey(const std::string& path, int64_t unixTime) {
  const uint64_t fileTime = static_cast<uint64_t>(unixTime + kFileTimeEpochOffset) * 10000000ULL;
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "#time=%x%08x\n", static_cast<unsigned>(fileTime >> 32),
                static_cast<unsigned>(fileTime & 0xFFFFFFFFu));
  std::string header = "[";
  header += EscapeRegistryText(path, "[]");
  header += "] ";
  header += std::to_string(unixTime);
  header += "\n";
  return Key{path, {Line{std::move(header), {}, false}, Line{stamp, {}, false}}};
}

bool RegistryFile::DeleteValue(std::string_view keyPath, std::string_view name) {
  Key* key = FindKey(keyPath);
  if (!key) {
    return false;
  }
  const auto found = std::find_if(key->lines.begin(), key->lines.end(), [&](const Line& l) {
    return l.isValue && SameName(l.valueName, name);
  });
  if (found == key->lines.end()) {
    return false;
  }
  key->lines.erase(found);
  return true;
}

bool RegistryFile::DeleteKey(std::string_view keyPath, int64_t unixTime) {
  const auto found = std::find_if(keys_.begin(), keys_.end(),
                                  [&](const Key& key) { return SameKey(key.path, keyPath); });
  if (found == keys_.end()) {
    return false;
  }
  for (const Key& key : keys_) {
    bool whole = false;
    if (StartsWithKey(key.path, keyPath, &whole) && !whole) {
      return false;  // Windows deletes only a key without subkeys
    }
  }
  // Wine leaves out a key that has subkeys and no values: it lives on in its subkeys' paths.
  // Deleting its last subkey must not delete it too, so it is then written as an empty key,
  // where the subkey was.
  const std::string path = found->path;
  const size_t cut = path.rfind('\\');
  if (cut != std::string::npos && cut > 0) {
    const std::string parent = path.substr(0, cut);
    const bool parentLives = std::any_of(keys_.begin(), keys_.end(), [&](const Key& key) {
      bool whole = false;
      return &key != &*found && StartsWithKey(key.path, parent, &whole);
    });
    if (!parentLives) {
      Key kept = NewKey(parent, unixTime);
      if (found->lines.back().text == "\n") {
        kept.lines.push_back(found->lines.back());  // the blank line before the next key
      }
      *found = std::move(kept);
      return true;
    }
  }
  const bool last = found + 1 == keys_.end();
  keys_.erase(found);
  // The blank line that led into the last key goes with it.
  if (last) {
    auto& lines = keys_.empty() ? preamble_ : keys_.back().lines.back().text;
    if (!keys_.empty() && keys_.back().lines.size() > 1 && lines == "\n") {
      keys_.back().lines.pop_back();
    } else if (keys_.empty() && preamble_.ends_with("\n\n")) {
      preamble_.pop_back();
    }
  }
  return true;
}

}  // namespace vellmora
