// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace vellmora {

// Which hive a registry call means. On Linux the folder of a Wine prefix as this machine
// reaches it. On Windows the machine's own registry, which has no prefix and no file: no
// folder, `machine` set. A hive that cannot be reached (the game ran in a sandbox whose
// folders the tool cannot see) has neither and says why.
struct RegistryHive {
  std::string folder;
  std::string unreachable;  // empty unless the hive cannot be reached
  bool machine = false;

  static RegistryHive Machine() { return {{}, {}, true}; }
  bool reachable() const { return machine || !folder.empty(); }
  bool operator==(const RegistryHive&) const = default;
};

// The HKEY_LOCAL_MACHINE hive the games keep their settings in, as the game sees it (a
// 32-bit program). Key paths use backslashes ("SOFTWARE\\norvanta\\QRX7A") and compare
// without regard to case. Every change names its hive and stands on its own.
class Registry {
 public:
  virtual ~Registry() = default;

  // The hive the game process uses, asked while the tool is attached to it: what a change
  // means after the game has quit, too.
  virtual RegistryHive HiveOfGame(int32_t gamePid) = 0;
  // The hive before any game was attached: the one the tool's own environment names.
  virtual RegistryHive DefaultHive() = 0;

  // Whether a change may be written now. A hive some program keeps open would be saved over
  // the change later (a Wine prefix while its server runs); one whose users cannot all be
  // checked is not changed either, nor one the tool has no right to change (HKEY_LOCAL_MACHINE
  // of Windows for a tool not run as administrator).
  enum class Use { Free, InUse, Unknown, Refused };
  struct UseCheck {
    Use use = Use::Free;
    std::string why;  // for Unknown: what could not be checked; for Refused: what was refused
  };
  virtual UseCheck HiveInUse(const RegistryHive& hive) = 0;
  // `localFolder` as the game names it ("C:\\Games\\Vellmora"), without a trailing
  // separator; empty when the game cannot reach it.
  virtual std::string GamePath(const RegistryHive& hive, const std::string& localFolder) = 0;

  virtual bool DeleteValue(const RegistryHive& hive, const std::string& keyPath,
                           const std::string& valueName) = 0;
  // Deletes a key that has no subkeys.
  virtual bool DeleteKey(const RegistryHive& hive, const std::string& keyPath) = 0;
  // Writes a REG_SZ value, creating the key when it is missing.
  virtual bool SetString(const RegistryHive& hive, const std::string& keyPath,
                         const std::string& valueName, const std::string& value) = 0;
  // Writes a REG_DWORD value, creating the key when it is missing.
  virtual bool SetDword(const RegistryHive& hive, const std::string& keyPath,
                        const std::string& valueName, uint32_t value) = 0;
};

}  // namespace vellmora
