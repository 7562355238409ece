#pragma once

#include <functional>
#include <string>

#include "platform/Registry.h"

namespace vellmora {

class RegistryFile;

// The registry of the Wine prefix the game runs in: the game process's WINEPREFIX, else ours,
// else ~/.wine. HKEY_LOCAL_MACHINE is the prefix's system.reg; every change reads it, changes
// the one key and replaces the file in one step. In a 64-bit prefix the game, a 32-bit
// program, finds HKLM\Software under Software\Wow6432Node, and so the paths are redirected
// there. While the prefix's Wine server runs it holds the registry in memory and would save
// it over the file, so then nothing is changed.
class LinuxRegistry final : public Registry {
 public:
  // `tmpDir` is where Wine servers keep their sockets ("/tmp"; tests choose another).
  explicit LinuxRegistry(std::string tmpDir = "/tmp") : tmpDir_(std::move(tmpDir)) {}

  bool HiveInUse(int32_t gamePid) override;
  std::string GamePath(int32_t gamePid, const std::string& localFolder) override;
  bool DeleteValue(int32_t gamePid, const std::string& keyPath,
                   const std::string& valueName) override;
  bool DeleteKey(int32_t gamePid, const std::string& keyPath) override;
  bool SetString(int32_t gamePid, const std::string& keyPath, const std::string& valueName,
                 const std::string& value) override;
  bool SetDword(int32_t gamePid, const std::string& keyPath, const std::string& valueName,
                uint32_t value) override;

  // The prefix the game process uses (0 or less: no game, ours).
  static std::string PrefixOf(int32_t gamePid);

 private:
  // Reads the hive, lets `change` edit it under the game's view of `keyPath`, and writes it
  // back when the change says it changed something.
  bool Change(int32_t gamePid, const std::string& keyPath,
              const std::function<bool(RegistryFile&, const std::string& path)>& change);

  std::string tmpDir_;
};

}  // namespace vellmora
