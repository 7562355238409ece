#pragma once

#include <cstdint>
#include <string>

namespace vellmora {

// The HKEY_LOCAL_MACHINE hive the games keep their settings in, as the game sees it (a
// 32-bit program). Key paths use backslashes ("SOFTWARE\\norvanta\\QRX7A") and compare
// without regard to case. Every call names the game process whose hive it means (0 or less:
// no game attached, the machine's default hive) and stands on its own.
class Registry {
 public:
  virtual ~Registry() = default;

  // True while a program keeps the hive open and would save its own copy over a change
  // written now: nothing may be changed then.
  virtual bool HiveInUse(int32_t gamePid) = 0;
  // `localFolder` as the game names it ("C:\\Games\\Vellmora"), without a trailing
  // separator; empty when the game cannot reach it.
  virtual std::string GamePath(int32_t gamePid, const std::string& localFolder) = 0;

  virtual bool DeleteValue(int32_t gamePid, const std::string& keyPath,
                           const std::string& valueName) = 0;
  // Deletes a key that has no subkeys.
  virtual bool DeleteKey(int32_t gamePid, const std::string& keyPath) = 0;
  // Writes a REG_SZ value, creating the key when it is missing.
  virtual bool SetString(int32_t gamePid, const std::string& keyPath, const std::string& valueName,
                         const std::string& value) = 0;
  // Writes a REG_DWORD value, creating the key when it is missing.
  virtual bool SetDword(int32_t gamePid, const std::string& keyPath, const std::string& valueName,
                        uint32_t value) = 0;
};

}  // namespace vellmora
