#include "platform/linux/registry/LinuxRegistry.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/linux/registry/RegistryFile.h"
#include "platform/linux/registry/WinePrefix.h"

namespace vellmora {

namespace {

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    return std::nullopt;
  }
  return text.str();
}

// A 32-bit program's view of HKLM\Software in a 64-bit prefix.
std::string GameView(const RegistryFile& hive, const std::string& keyPath) {
  constexpr std::string_view kSoftware = "software";
  if (!hive.IsWin64() || keyPath.size() < kSoftware.size()) {
    return keyPath;
  }
  for (size_t i = 0; i < kSoftware.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(keyPath[i])) != kSoftware[i]) {
      return keyPath;
    }
  }
  if (keyPath.size() > kSoftware.size() && keyPath[kSoftware.size()] != '\\') {
    return keyPath;
  }
  return keyPath.substr(0, kSoftware.size()) + "\\Wow6432Node" + keyPath.substr(kSoftware.size());
}

}  // namespace

std::string LinuxRegistry::PrefixOf(int32_t gamePid) {
  std::optional<std::string> processPrefix;
  if (gamePid > 0) {
    if (auto environ = ReadWholeFile("/proc/" + std::to_string(gamePid) + "/environ")) {
      processPrefix = wine::EnvironmentValue(*environ, "WINEPREFIX");
    }
  }
  return wine::ChoosePrefix(processPrefix, std::getenv("WINEPREFIX"), std::getenv("HOME"));
}

bool LinuxRegistry::HiveInUse(int32_t gamePid) {
  return wine::ServerRuns(PrefixOf(gamePid), tmpDir_);
}

std::string LinuxRegistry::GamePath(int32_t gamePid, const std::string& localFolder) {
  return wine::WindowsPath(PrefixOf(gamePid), localFolder);
}

bool LinuxRegistry::Change(int32_t gamePid, const std::string& keyPath,
                           const std::function<bool(RegistryFile&, const std::string&)>& change) {
  const std::string prefix = PrefixOf(gamePid);
  if (wine::ServerRuns(prefix, tmpDir_)) {
    return false;
  }
  const std::string hivePath = prefix + "/system.reg";
  const std::optional<std::string> text = ReadWholeFile(hivePath);
  if (!text) {
    return false;
  }
  std::optional<RegistryFile> hive = RegistryFile::Parse(*text);
  if (!hive || !change(*hive, GameView(*hive, keyPath))) {
    return false;
  }
  return wine::ReplaceFile(hivePath, hive->Text());
}

bool LinuxRegistry::DeleteValue(int32_t gamePid, const std::string& keyPath,
                                const std::string& valueName) {
  return Change(gamePid, keyPath, [&](RegistryFile& hive, const std::string& path) {
    return hive.DeleteValue(path, valueName);
  });
}

bool LinuxRegistry::DeleteKey(int32_t gamePid, const std::string& keyPath) {
  return Change(gamePid, keyPath,
                [](RegistryFile& hive, const std::string& path) { return hive.DeleteKey(path); });
}

bool LinuxRegistry::SetString(int32_t gamePid, const std::string& keyPath,
                              const std::string& valueName, const std::string& value) {
  return Change(gamePid, keyPath, [&](RegistryFile& hive, const std::string& path) {
    hive.SetValue(path, valueName, RegistryValue::String(value), std::time(nullptr));
    return true;
  });
}

bool LinuxRegistry::SetDword(int32_t gamePid, const std::string& keyPath,
                             const std::string& valueName, uint32_t value) {
  return Change(gamePid, keyPath, [&](RegistryFile& hive, const std::string& path) {
    hive.SetValue(path, valueName, RegistryValue::Dword(value), std::time(nullptr));
    return true;
  });
}

}  // namespace vellmora
