// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Registry.h"

namespace vellmora {

// HKEY_LOCAL_MACHINE of the machine itself, as the game (a 32-bit program) sees it: every
// open, create and delete asks for the 32-bit view (KEY_WOW64_32KEY), which a 64-bit tool
// must name, or its changes would land where the game never looks. Names and text go
// through the W calls in UTF-16. There is no prefix and no file: every hive is the machine's,
// never in use by another program; only a tool without administrator rights may not change
// it.
class WindowsRegistry final : public Registry {
 public:
  RegistryHive HiveOfGame(int32_t gamePid) override;
  RegistryHive DefaultHive() override;
  UseCheck HiveInUse(const RegistryHive& hive) override;
  // The folder in its Windows form: backslashes, no trailing separator.
  std::string GamePath(const RegistryHive& hive, const std::string& localFolder) override;
  bool DeleteValue(const RegistryHive& hive, const std::string& keyPath,
                   const std::string& valueName) override;
  bool DeleteKey(const RegistryHive& hive, const std::string& keyPath) override;
  bool SetString(const RegistryHive& hive, const std::string& keyPath, const std::string& valueName,
                 const std::string& value) override;
  bool SetDword(const RegistryHive& hive, const std::string& keyPath, const std::string& valueName,
                uint32_t value) override;
};

}  // namespace vellmora
