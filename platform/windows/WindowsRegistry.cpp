// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/WindowsRegistry.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/windows/WideText.h"

namespace vellmora {

namespace {

// The game is a 32-bit program: on 64-bit Windows its HKLM\Software is the 32-bit view.
constexpr REGSAM kGameView = KEY_WOW64_32KEY;

// A key opened for one change, closed again at its end.
class OpenKey {
 public:
  OpenKey() = default;
  ~OpenKey() {
    if (key_) {
      ::RegCloseKey(key_);
    }
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

  // RegOpenKeyExW: the key must be there.
  bool Open(const std::string& keyPath, REGSAM access) {
    return ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, WideFromUtf8(keyPath).c_str(), 0, access | kGameView,
                           &key_) == ERROR_SUCCESS;
  }
  // RegCreateKeyExW: made with its missing parents when it is not there.
  bool Create(const std::string& keyPath, REGSAM access) {
    return ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, WideFromUtf8(keyPath).c_str(), 0, nullptr,
                             REG_OPTION_NON_VOLATILE, access | kGameView, nullptr, &key_,
                             nullptr) == ERROR_SUCCESS;
  }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

bool SetValue(const RegistryHive& hive, const std::string& keyPath, const std::string& valueName,
              DWORD type, const void* data, size_t size) {
  OpenKey key;
  if (!hive.machine || !key.Create(keyPath, KEY_SET_VALUE)) {
    return false;
  }
  return ::RegSetValueExW(key.get(), WideFromUtf8(valueName).c_str(), 0, type,
                          static_cast<const BYTE*>(data),
                          static_cast<DWORD>(size)) == ERROR_SUCCESS;
}

}  // namespace

RegistryHive WindowsRegistry::HiveOfGame(int32_t) {
  return RegistryHive::Machine();
}

RegistryHive WindowsRegistry::DefaultHive() {
  return RegistryHive::Machine();
}

Registry::UseCheck WindowsRegistry::HiveInUse(const RegistryHive& hive) {
  if (!hive.machine) {
    return {Use::Unknown, hive.unreachable.empty() ? "不是本机的注册表" : hive.unreachable};
  }
  // Only administrators may make keys under HKEY_LOCAL_MACHINE\SOFTWARE: asking for that
  // right tells beforehand whether a change would be refused, so that none of it is written.
  HKEY software = nullptr;
  const LSTATUS status = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0,
                                         KEY_CREATE_SUB_KEY | KEY_SET_VALUE | kGameView, &software);
  if (status == ERROR_SUCCESS) {
    ::RegCloseKey(software);
    return {Use::Free, {}};
  }
  if (status == ERROR_ACCESS_DENIED) {
    return {Use::Refused, "HKEY_LOCAL_MACHINE\\SOFTWARE：拒绝访问"};
  }
  return {Use::Unknown,
          "HKEY_LOCAL_MACHINE\\SOFTWARE无法打开（Windows错误 " + std::to_string(status) + "）"};
}

std::string WindowsRegistry::GamePath(const RegistryHive& hive, const std::string& localFolder) {
  if (!hive.machine) {
    return {};
  }
  // Qt names folders with forward slashes on Windows too.
  std::string path = localFolder;
  std::replace(path.begin(), path.end(), '/', '\\');
  while (!path.empty() && path.back() == '\\') {
    path.pop_back();
  }
  return path;
}

bool WindowsRegistry::DeleteValue(const RegistryHive& hive, const std::string& keyPath,
                                  const std::string& valueName) {
  OpenKey key;
  if (!hive.machine || !key.Open(keyPath, KEY_SET_VALUE)) {
    return false;
  }
  return ::RegDeleteValueW(key.get(), WideFromUtf8(valueName).c_str()) == ERROR_SUCCESS;
}

bool WindowsRegistry::DeleteKey(const RegistryHive& hive, const std::string& keyPath) {
  // RegDeleteKeyExW refuses a key that has subkeys.
  return hive.machine && ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, WideFromUtf8(keyPath).c_str(),
                                           kGameView, 0) == ERROR_SUCCESS;
}

bool WindowsRegistry::SetString(const RegistryHive& hive, const std::string& keyPath,
                                const std::string& valueName, const std::string& value) {
  const std::wstring text = WideFromUtf8(value);
  // REG_SZ data carries its terminating null.
  return SetValue(hive, keyPath, valueName, REG_SZ, text.c_str(),
                  (text.size() + 1) * sizeof(wchar_t));
}

bool WindowsRegistry::SetDword(const RegistryHive& hive, const std::string& keyPath,
                               const std::string& valueName, uint32_t value) {
  const DWORD data = value;
  return SetValue(hive, keyPath, valueName, REG_DWORD, &data, sizeof data);
}

}  // namespace vellmora
