// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "platform/Registry.h"

namespace vellmora {

class RegistryFile;

// The registry of a Wine prefix: the game's (its WINEPREFIX, else .wine in its home, as this
// machine reaches it when the game runs in a sandbox), taken when the tool attaches; before
// any game, ours (WINEPREFIX, else ~/.wine). HKEY_LOCAL_MACHINE is the prefix's system.reg;
// every change reads it, changes the one key and replaces the file in one step. In a 64-bit
// prefix the game, a 32-bit program, finds HKLM\Software under Software\Wow6432Node, and so
// the paths are redirected there. While the prefix's Wine server runs it holds the registry
// in memory and would save it over the file, so then nothing is changed.
class LinuxRegistry final : public Registry {
 public:
  // `tmpDir` is where Wine servers keep their sockets ("/tmp"), `procDir` where the running
  // processes are listed ("/proc"); tests choose others.
  explicit LinuxRegistry(std::string tmpDir = "/tmp", std::string procDir = "/proc")
      : tmpDir_(std::move(tmpDir)), procDir_(std::move(procDir)) {}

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

 private:
  // Reads the hive, lets `change` edit it under the game's view of `keyPath`, and writes it
  // back when the change says it changed something.
  bool Change(const RegistryHive& hive, const std::string& keyPath,
              const std::function<bool(RegistryFile&, const std::string& path)>& change);

  std::string tmpDir_;
  std::string procDir_;
};

}  // namespace vellmora
