// SPDX-License-Identifier: GPL-3.0-or-later
// Wine's registry file parser on any text. A parsed file must come out byte for byte as it
// went in, read every value it names without failing, and take a changed value so that the
// changed text parses again and reads the new value back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/linux/registry/RegistryFile.h"

namespace {

using vellmora::RegistryFile;
using vellmora::RegistryValue;
using vellmora::UnescapeRegistryText;

// The key paths and value names the text's lines spell, read roughly (the parser's own
// reading is what is under test).
void NamesInText(std::string_view text, std::vector<std::string>* keys,
                 std::vector<std::string>* names) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    const size_t close = line.find(line.starts_with('[') ? ']' : '"', 1);
    if (close != std::string_view::npos && (line.starts_with('[') || line.starts_with('"'))) {
      if (auto name = UnescapeRegistryText(line.substr(1, close - 1))) {
        (line.starts_with('[') ? keys : names)->push_back(*name);
      }
    }
    if (end == std::string_view::npos) {
      break;
    }
    text.remove_prefix(end + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<RegistryFile> file = RegistryFile::Parse(text);
  if (!file) {
    return 0;
  }
  FUZZ_CHECK(file->Text() == text);
  (void)file->IsWin64();
  std::vector<std::string> keys;
  std::vector<std::string> names;
  NamesInText(text, &keys, &names);
  names.push_back("");
  for (const std::string& key : keys) {
    FUZZ_CHECK(file->HasKey(key) == file->StoredKeyPath(key).has_value());
    for (const std::string& name : names) {
      (void)file->Value(key, name);
    }
  }
  // Change a value of the first key and a new key, then read both back from the new text.
  const std::string key = keys.empty() ? std::string("Software\\fuzz") : keys.front();
  const std::string name = names.front();
  const RegistryValue text_value = RegistryValue::String(std::string(text.substr(0, 40)));
  file->SetValue(key, name, text_value, 1700000000);
  file->SetValue("Software\\Fuzz\\New", "Count", RegistryValue::Dword(size), 1700000000);
  const std::optional<RegistryFile> again = RegistryFile::Parse(file->Text());
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(again->Text() == file->Text());
  FUZZ_CHECK(again->Value("Software\\Fuzz\\New", "Count") ==
             RegistryValue::Dword(static_cast<uint32_t>(size)));
  (void)again->Value(key, name);
  file->DeleteValue(key, name);
  file->DeleteKey("Software\\Fuzz\\New", 1700000000);
  FUZZ_CHECK(RegistryFile::Parse(file->Text()).has_value());
  return 0;
}
