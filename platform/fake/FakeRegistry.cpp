// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fake/FakeRegistry.h"

#include <algorithm>

namespace vellmora {

std::string FakeRegistry::Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

RegistryHive FakeRegistry::HiveOfGame(int32_t gamePid) {
  ++hiveQueries_[gamePid];
  const auto given = gameHives_.find(gamePid);
  if (given != gameHives_.end()) {
    return given->second;
  }
  return RegistryHive{"/fake/prefix-" + std::to_string(gamePid), {}};
}

RegistryHive FakeRegistry::DefaultHive() {
  return RegistryHive{kDefaultFolder, {}};
}

int FakeRegistry::hiveQueries(int32_t gamePid) const {
  const auto found = hiveQueries_.find(gamePid);
  return found == hiveQueries_.end() ? 0 : found->second;
}

Registry::UseCheck FakeRegistry::HiveInUse(const RegistryHive&) {
  return use_;
}

std::string FakeRegistry::GamePath(const RegistryHive&, const std::string& localFolder) {
  std::string path = "Z:" + localFolder;
  std::replace(path.begin(), path.end(), '/', '\\');
  while (path.size() > 2 && path.back() == '\\') {
    path.pop_back();
  }
  return path;
}

FakeRegistry::Keys* FakeRegistry::Writable(const RegistryHive& hive) {
  if (use_.use != Use::Free || !hive.reachable()) {
    return nullptr;
  }
  return &hives_[hive.folder];
}

void FakeRegistry::Changed(const RegistryHive& hive) {
  ++changes_;
  lastChangedFolder_ = hive.folder;
}

bool FakeRegistry::DeleteValue(const RegistryHive& hive, const std::string& keyPath,
                               const std::string& valueName) {
  Keys* keys = Writable(hive);
  if (!keys) {
    return false;
  }
  const auto key = keys->find(Lower(keyPath));
  if (key == keys->end() || key->second.values.erase(Lower(valueName)) == 0) {
    return false;
  }
  Changed(hive);
  return true;
}

bool FakeRegistry::DeleteKey(const RegistryHive& hive, const std::string& keyPath) {
  Keys* keys = Writable(hive);
  const std::string path = Lower(keyPath);
  if (!keys || !keys->contains(path)) {
    return false;
  }
  for (const auto& [other, unused] : *keys) {
    if (other.size() > path.size() && other.starts_with(path + "\\")) {
      return false;
    }
  }
  keys->erase(path);
  Changed(hive);
  return true;
}

bool FakeRegistry::Set(const RegistryHive& hive, const std::string& keyPath,
                       const std::string& valueName, Value value) {
  Keys* keys = Writable(hive);
  if (!keys) {
    return false;
  }
  (*keys)[Lower(keyPath)].values[Lower(valueName)] = std::move(value);
  Changed(hive);
  return true;
}

bool FakeRegistry::SetString(const RegistryHive& hive, const std::string& keyPath,
                             const std::string& valueName, const std::string& value) {
  return Set(hive, keyPath, valueName, value);
}

bool FakeRegistry::SetDword(const RegistryHive& hive, const std::string& keyPath,
                            const std::string& valueName, uint32_t value) {
  return Set(hive, keyPath, valueName, value);
}

void FakeRegistry::AddKey(const std::string& keyPath, const std::string& folder) {
  hives_[folder][Lower(keyPath)];
}

bool FakeRegistry::HasKey(const std::string& keyPath, const std::string& folder) const {
  const auto hive = hives_.find(folder);
  return hive != hives_.end() && hive->second.contains(Lower(keyPath));
}

std::optional<FakeRegistry::Value> FakeRegistry::Get(const std::string& keyPath,
                                                     const std::string& valueName,
                                                     const std::string& folder) const {
  const auto hive = hives_.find(folder);
  if (hive == hives_.end()) {
    return std::nullopt;
  }
  const auto key = hive->second.find(Lower(keyPath));
  if (key == hive->second.end()) {
    return std::nullopt;
  }
  const auto value = key->second.values.find(Lower(valueName));
  return value == key->second.values.end() ? std::nullopt : std::optional(value->second);
}

}  // namespace vellmora
