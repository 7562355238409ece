#pragma once

#include <cstdint>
#include <string>

namespace vellmora {

// The HKEY_LOCAL_MACHINE hive the games keep their settings in. Key paths use
// backslashes ("SOFTWARE\\norvanta\\QRX7A"); every call stands on its own.
class Registry {
 public:
  virtual ~Registry() = default;

  virtual bool DeleteValue(const std::string& keyPath, const std::string& valueName) = 0;
  // Deletes a key that has no subkeys.
  virtual bool DeleteKey(const std::string& keyPath) = 0;
  // Writes a REG_SZ value, creating the key when it is missing.
  virtual bool SetString(const std::string& keyPath, const std::string& valueName,
                         const std::string& value) = 0;
  // Writes a REG_DWORD value, creating the key when it is missing.
  virtual bool SetDword(const std::string& keyPath, const std::string& valueName,
                        uint32_t value) = 0;
};

}  // namespace vellmora
