// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "platform/Registry.h"

namespace vellmora {

// Hives kept in memory, as the game would see them, for tests: keys and values by name
// (compared without regard to case) in one hive per folder, a switch for a program that
// holds the hives, and the game's name for the tool's folder ("Z:" and the path with
// backslashes). A game's hive is the folder given to SetGameHive, else "/fake/prefix-<pid>";
// the default hive's folder is "/fake/default-prefix". The accessors without a folder look
// at the default hive.
class FakeRegistry final : public Registry {
 public:
  using Value = std::variant<std::string, uint32_t>;
  static constexpr const char* kDefaultFolder = "/fake/default-prefix";

  RegistryHive HiveOfGame(int32_t gamePid) override;
  RegistryHive DefaultHive() override;
  UseCheck HiveInUse(const RegistryHive& hive) override;
  std::string GamePath(const RegistryHive& hive, const std::string& localFolder) override;
  bool DeleteValue(const RegistryHive& hive, const std::string& keyPath,
                   const std::string& valueName) override;
  bool DeleteKey(const RegistryHive& hive, const std::string& keyPath) override;
  bool SetString(const RegistryHive& hive, const std::string& keyPath, const std::string& valueName,
                 const std::string& value) override;
  bool SetDword(const RegistryHive& hive, const std::string& keyPath, const std::string& valueName,
                uint32_t value) override;

  void SetInUse(bool inUse) { use_ = {inUse ? Use::InUse : Use::Free, {}}; }
  void SetUseUnknown(std::string why) { use_ = {Use::Unknown, std::move(why)}; }
  void SetRefused(std::string why) { use_ = {Use::Refused, std::move(why)}; }
  void SetGameHive(int32_t gamePid, RegistryHive hive) { gameHives_[gamePid] = std::move(hive); }
  // How many times each game's hive was asked for.
  int hiveQueries(int32_t gamePid) const;
  // Creates the key (empty) when it is missing.
  void AddKey(const std::string& keyPath, const std::string& folder = kDefaultFolder);
  bool HasKey(const std::string& keyPath, const std::string& folder = kDefaultFolder) const;
  std::optional<Value> Get(const std::string& keyPath, const std::string& valueName,
                           const std::string& folder = kDefaultFolder) const;
  int changes() const { return changes_; }
  // The folder of the hive the last change was addressed to.
  const std::string& lastChangedFolder() const { return lastChangedFolder_; }

 private:
  struct Key {
    std::map<std::string, Value> values;  // by lower-case name
  };
  using Keys = std::map<std::string, Key>;  // by lower-case path
  static std::string Lower(std::string text);
  // The hive's keys when a change may be written to it, else null.
  Keys* Writable(const RegistryHive& hive);
  bool Set(const RegistryHive& hive, const std::string& keyPath, const std::string& valueName,
           Value value);
  void Changed(const RegistryHive& hive);

  std::map<std::string, Keys> hives_;  // by folder
  std::map<int32_t, RegistryHive> gameHives_;
  std::map<int32_t, int> hiveQueries_;
  UseCheck use_;
  int changes_ = 0;
  std::string lastChangedFolder_;
};

}  // namespace vellmora
