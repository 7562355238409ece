// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/registry/LinuxRegistry.h"

#include <cstdlib>
#include <ctime>

#include "platform/linux/registry/RegistryFile.h"
#include "platform/linux/registry/WinePrefix.h"
#include "platform/linux/registry/WineProcesses.h"

namespace vellmora {

namespace {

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

RegistryHive LinuxRegistry::HiveOfGame(int32_t gamePid) {
  const std::optional<std::string> named = wine::PrefixNamedBy(procDir_, gamePid);
  if (!named) {
    return {{}, "无法读取游戏进程的环境，找不到游戏的Wine环境"};
  }
  if (std::optional<std::string> here = wine::HostPath(procDir_, gamePid, *named)) {
    return {std::move(*here), {}};
  }
  return {{}, "游戏在沙盒中运行，它的Wine环境（游戏中的路径 " + *named + "）在沙盒外无法找到"};
}

RegistryHive LinuxRegistry::DefaultHive() {
  return {wine::ChoosePrefix(std::nullopt, std::getenv("WINEPREFIX"), std::getenv("HOME")), {}};
}

Registry::UseCheck LinuxRegistry::HiveInUse(const RegistryHive& hive) {
  // Only a Wine prefix's file can be changed here, never a machine's own registry.
  if (hive.folder.empty()) {
    return {Use::Unknown, hive.unreachable.empty() ? "不是Wine环境的注册表" : hive.unreachable};
  }
  if (wine::ServerRuns(hive.folder, tmpDir_)) {
    return {Use::InUse, {}};
  }
  // A server in a sandbox keeps its lock in the sandbox's own /tmp: look for the process.
  const wine::ServerSearch search = wine::FindServer(procDir_, hive.folder);
  if (search.found) {
    return {Use::InUse, {}};
  }
  if (!search.unknown.empty()) {
    return {Use::Unknown, search.unknown};
  }
  return {Use::Free, {}};
}

std::string LinuxRegistry::GamePath(const RegistryHive& hive, const std::string& localFolder) {
  return hive.folder.empty() ? std::string{} : wine::WindowsPath(hive.folder, localFolder);
}

bool LinuxRegistry::Change(const RegistryHive& hive, const std::string& keyPath,
                           const std::function<bool(RegistryFile&, const std::string&)>& change) {
  if (HiveInUse(hive).use != Use::Free) {
    return false;
  }
  const std::string hivePath = hive.folder + "/system.reg";
  const std::optional<std::string> text = wine::ReadWholeFile(hivePath);
  if (!text) {
    return false;
  }
  std::optional<RegistryFile> file = RegistryFile::Parse(*text);
  if (!file || !change(*file, GameView(*file, keyPath))) {
    return false;
  }
  return wine::ReplaceFile(hivePath, file->Text());
}

bool LinuxRegistry::DeleteValue(const RegistryHive& hive, const std::string& keyPath,
                                const std::string& valueName) {
  return Change(hive, keyPath, [&](RegistryFile& file, const std::string& path) {
    return file.DeleteValue(path, valueName);
  });
}

bool LinuxRegistry::DeleteKey(const RegistryHive& hive, const std::string& keyPath) {
  return Change(hive, keyPath, [](RegistryFile& file, const std::string& path) {
    return file.DeleteKey(path, std::time(nullptr));
  });
}

bool LinuxRegistry::SetString(const RegistryHive& hive, const std::string& keyPath,
                              const std::string& valueName, const std::string& value) {
  return Change(hive, keyPath, [&](RegistryFile& file, const std::string& path) {
    file.SetValue(path, valueName, RegistryValue::String(value), std::time(nullptr));
    return true;
  });
}

bool LinuxRegistry::SetDword(const RegistryHive& hive, const std::string& keyPath,
                             const std::string& valueName, uint32_t value) {
  return Change(hive, keyPath, [&](RegistryFile& file, const std::string& path) {
    file.SetValue(path, valueName, RegistryValue::Dword(value), std::time(nullptr));
    return true;
  });
}

}  // namespace vellmora
