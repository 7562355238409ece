// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/registry/WinePrefix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/linux/UniqueFd.h"

namespace vellmora::wine {

namespace fs = std::filesystem;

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

std::string ChoosePrefix(const std::optional<std::string>& processPrefix, const char* ownPrefix,
                         const char* home) {
  if (processPrefix && !processPrefix->empty()) {
    return *processPrefix;
  }
  if (ownPrefix && *ownPrefix) {
    return ownPrefix;
  }
  return std::string(home ? home : "") + "/.wine";
}

std::optional<std::string> EnvironmentValue(std::string_view environ, std::string_view name) {
  while (!environ.empty()) {
    const size_t end = environ.find('\0');
    const std::string_view entry = environ.substr(0, end);
    if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') {
      return std::string(entry.substr(name.size() + 1));
    }
    if (end == std::string_view::npos) {
      break;
    }
    environ.remove_prefix(end + 1);
  }
  return std::nullopt;
}

std::string WindowsPath(const std::string& prefix, const std::string& localFolder) {
  std::error_code error;
  const fs::path folder = fs::canonical(localFolder, error);
  if (error) {
    return {};
  }
  const fs::path drives = fs::path(prefix) / "dosdevices";
  std::string best;
  size_t bestDepth = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(drives, error)) {
    const std::string name = entry.path().filename().string();
    // Drive links are "c:" to "z:"; "c::" and the like name raw devices.
    if (name.size() != 2 || name[1] != ':' || name[0] < 'a' || name[0] > 'z') {
      continue;
    }
    std::error_code linkError;
    const fs::path target = fs::canonical(entry.path(), linkError);
    if (linkError) {
      continue;
    }
    const auto [end, rest] =
        std::mismatch(target.begin(), target.end(), folder.begin(), folder.end());
    if (end != target.end()) {
      continue;  // the folder is not under this drive
    }
    const size_t depth = static_cast<size_t>(std::distance(target.begin(), target.end()));
    if (!best.empty() && depth <= bestDepth) {
      continue;
    }
    std::string path(1, static_cast<char>(name[0] - 'a' + 'A'));
    path += ':';
    for (auto part = rest; part != folder.end(); ++part) {
      if (!part->empty() && *part != "/") {
        path += '\\';
        path += part->string();
      }
    }
    best = path;
    bestDepth = depth;
  }
  return best;
}

std::vector<std::string> ServerDirectories(const std::string& prefix, const std::string& tmpDir) {
  struct stat info {};
  if (stat(prefix.c_str(), &info) != 0) {
    return {};
  }
  char server[64];
  std::snprintf(server, sizeof server, "/server-%llx-%llx",
                static_cast<unsigned long long>(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  std::vector<std::string> directories{tmpDir + "/.wine-" + std::to_string(info.st_uid) + server};
  std::ifstream named(prefix + "/wineserver");
  std::string name;
  if (std::getline(named, name) && !name.empty() && name != "." && name != ".." &&
      name.find('/') == std::string::npos) {
    directories.push_back(tmpDir + "/" + name + server);
  }
  return directories;
}

bool ServerRuns(const std::string& prefix, const std::string& tmpDir) {
  for (const std::string& directory : ServerDirectories(prefix, tmpDir)) {
    UniqueFd lock(open((directory + "/lock").c_str(), O_RDONLY | O_CLOEXEC));
    if (!lock.valid()) {
      continue;
    }
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (fcntl(lock.get(), F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) {
      return true;
    }
  }
  return false;
}

bool ReplaceFile(const std::string& path, std::string_view text) {
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved) || access(resolved, W_OK) != 0) {
    return false;
  }
  struct stat info {};
  if (stat(resolved, &info) != 0) {
    return false;
  }
  std::string temporary = std::string(resolved) + ".XXXXXX";
  UniqueFd file(mkostemp(temporary.data(), O_CLOEXEC));
  if (!file.valid()) {
    return false;
  }
  bool written = fchmod(file.get(), info.st_mode & 07777) == 0;
  for (size_t done = 0; written && done < text.size();) {
    const ssize_t n = write(file.get(), text.data() + done, text.size() - done);
    written = n > 0;
    done += written ? static_cast<size_t>(n) : 0;
  }
  written = written && fsync(file.get()) == 0;
  if (!written || rename(temporary.c_str(), resolved) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace vellmora::wine
