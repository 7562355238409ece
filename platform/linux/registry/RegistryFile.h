// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellmora {

// A value as the registry files hold the two kinds the tools write.
struct RegistryValue {
  enum class Kind { String, Dword };
  Kind kind = Kind::String;
  std::string text;  // UTF-8, for String
  uint32_t dword = 0;

  static RegistryValue String(std::string text) { return {Kind::String, std::move(text), 0}; }
  static RegistryValue Dword(uint32_t value) { return {Kind::Dword, {}, value}; }
  bool operator==(const RegistryValue&) const = default;
};

// One of Wine's registry files (system.reg) in its own text format:
//
//   WINE REGISTRY Version 2
//   ;; All keys relative to \\Machine
//
//   #arch=win64
//
//   [Software\\Wow6432Node\\norvanta\\qrx7] 1700000000
//   #time=1da1b2c3d4e5f60
//   "CDriver"="Z:\\home\\player\\vellmora\\"
//   "MOVIE_A"=dword:ffffffff
//
// The text is kept as it was read, key by key, and only the lines of a key that changes are
// rewritten, so every other byte of the file comes out as it went in. Key paths are given with
// single backslashes ("Software\\norvanta\\QRX7" in C++), relative to the hive's root; key
// and value names compare without regard to ASCII case, and a key found under another spelling
// keeps the spelling it has.
class RegistryFile {
 public:
  // Nothing when the text is not a Wine registry file.
  static std::optional<RegistryFile> Parse(std::string_view text);
  // A file with no keys, as Wine starts one.
  static RegistryFile Empty(bool win64);

  std::string Text() const;
  // A 64-bit prefix ("#arch=win64"): a 32-bit program's HKLM\Software lies under
  // Software\Wow6432Node.
  bool IsWin64() const;

  bool HasKey(std::string_view keyPath) const;
  std::optional<RegistryValue> Value(std::string_view keyPath, std::string_view name) const;
  // The key's spelling as stored; nothing when the file holds no such key.
  std::optional<std::string> StoredKeyPath(std::string_view keyPath) const;

  // Sets the value, creating the key (stamped with `unixTime`) when the file has none.
  void SetValue(std::string_view keyPath, std::string_view name, const RegistryValue& value,
                int64_t unixTime);
  // False when the key or the value is not there.
  bool DeleteValue(std::string_view keyPath, std::string_view name);
  // False when the key is not there or has subkeys. A parent that lived only through this key
  // stays, as an empty key stamped with `unixTime`.
  bool DeleteKey(std::string_view keyPath, int64_t unixTime);

 private:
  struct Line {
    std::string text;  // with its line end, continuation lines joined in
    std::string valueName;
    bool isValue = false;
  };
  struct Key {
    std::string path;         // decoded, single backslashes
    std::vector<Line> lines;  // the header line first
  };

  static Key NewKey(const std::string& path, int64_t unixTime);
  Key* FindKey(std::string_view keyPath);
  const Key* FindKey(std::string_view keyPath) const;
  std::string SpellNewKey(std::string_view keyPath) const;

  std::string preamble_;
  std::vector<Key> keys_;
};

// Escapes a key path or text for the file, as Wine writes it: backslashes doubled, the
// quote (in texts) or brackets (in key names) escaped, control characters in C style,
// characters past ASCII as \x escapes of their UTF-16 units.
std::string EscapeRegistryText(std::string_view utf8, std::string_view quoted);
// The reverse; nothing when the escapes are broken.
std::optional<std::string> UnescapeRegistryText(std::string_view text);

}  // namespace vellmora
