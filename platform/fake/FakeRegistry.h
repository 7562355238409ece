#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "platform/Registry.h"

namespace vellmora {

// A hive kept in memory, as the game would see it, for tests: keys and values by name
// (compared without regard to case), a switch for a program that holds the hive, and the
// game's name for the tool's folder ("Z:" and the path with backslashes).
class FakeRegistry final : public Registry {
 public:
  using Value = std::variant<std::string, uint32_t>;

  bool HiveInUse(int32_t gamePid) override;
  std::string GamePath(int32_t gamePid, const std::string& localFolder) override;
  bool DeleteValue(int32_t gamePid, const std::string& keyPath,
                   const std::string& valueName) override;
  bool DeleteKey(int32_t gamePid, const std::string& keyPath) override;
  bool SetString(int32_t gamePid, const std::string& keyPath, const std::string& valueName,
                 const std::string& value) override;
  bool SetDword(int32_t gamePid, const std::string& keyPath, const std::string& valueName,
                uint32_t value) override;

  void SetInUse(bool inUse) { inUse_ = inUse; }
  // Creates the key (empty) when it is missing.
  void AddKey(const std::string& keyPath);
  bool HasKey(const std::string& keyPath) const;
  std::optional<Value> Get(const std::string& keyPath, const std::string& valueName) const;
  int changes() const { return changes_; }

 private:
  struct Key {
    std::map<std::string, Value> values;  // by lower-case name
  };
  static std::string Lower(std::string text);
  bool Set(const std::string& keyPath, const std::string& valueName, Value value);

  std::map<std::string, Key> keys_;  // by lower-case path
  bool inUse_ = false;
  int changes_ = 0;
};

}  // namespace vellmora
