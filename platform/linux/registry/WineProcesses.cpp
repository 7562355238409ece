// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/registry/WineProcesses.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <vector>

#include "platform/linux/registry/WinePrefix.h"

namespace vellmora::wine {

namespace {

std::string ProcPath(const std::string& procDir, int32_t pid, const char* file) {
  return procDir + "/" + std::to_string(pid) + "/" + file;
}

std::optional<std::string> LinkTarget(const std::string& path) {
  std::vector<char> target(4096);
  const ssize_t length = readlink(path.c_str(), target.data(), target.size());
  if (length < 0 || static_cast<size_t>(length) >= target.size()) {
    return std::nullopt;
  }
  return std::string(target.data(), static_cast<size_t>(length));
}

std::string HomeOfUser(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir) {
    return {};
  }
  return found->pw_dir;
}

// Whether the process still runs: its folder is there and it is no zombie. Its state is the
// field after the command name in "stat", which ends at the last ')'.
bool Lives(const std::string& procDir, int32_t pid) {
  const std::optional<std::string> stat = ReadWholeFile(ProcPath(procDir, pid, "stat"));
  if (!stat) {
    return false;
  }
  const size_t nameEnd = stat->rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= stat->size()) {
    return true;  // a stat file of another shape (a test's): taken as running
  }
  const char state = (*stat)[nameEnd + 2];
  return state != 'Z' && state != 'X';
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `path` lies in the folder `folder` or is it; `rest` gets what follows it ("" or
// "/more").
bool UnderFolder(std::string_view path, std::string_view folder, std::string_view* rest) {
  if (folder == "/") {
    *rest = path == "/" ? std::string_view{} : path;
    return path.starts_with('/');
  }
  if (!path.starts_with(folder) || (path.size() > folder.size() && path[folder.size()] != '/')) {
    return false;
  }
  *rest = path.substr(folder.size());
  return true;
}

struct Mount {
  std::string device;  // major:minor
  std::string root;    // the folder of the file system shown there
  std::string point;   // where it is shown
};

// mountinfo escapes blanks, tabs, line ends and backslashes as octal.
std::string Unescape(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string_view digits = field.substr(i + 1, 3);
      if (digits.size() == 3 && digits.find_first_not_of("01234567") == std::string_view::npos) {
        out.push_back(
            static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0')));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

std::vector<Mount> ParseMounts(std::string_view text) {
  std::vector<Mount> mounts;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    if (fields >> id >> parent >> device >> root >> point) {
      mounts.push_back(Mount{device, Unescape(root), Unescape(point)});
    }
  }
  return mounts;
}

std::string Join(std::string_view folder, std::string_view rest) {
  if (rest.empty()) {
    return std::string(folder);
  }
  return folder == "/" ? std::string(rest) : std::string(folder) + std::string(rest);
}

}  // namespace

std::optional<std::string> PrefixNamedBy(const std::string& procDir, int32_t pid) {
  const std::optional<std::string> environ = ReadWholeFile(ProcPath(procDir, pid, "environ"));
  if (!environ) {
    return std::nullopt;
  }
  if (auto prefix = EnvironmentValue(*environ, "WINEPREFIX"); prefix && !prefix->empty()) {
    return prefix;
  }
  if (auto home = EnvironmentValue(*environ, "HOME"); home && !home->empty()) {
    return *home + "/.wine";
  }
  struct stat owner {};
  if (stat((procDir + "/" + std::to_string(pid)).c_str(), &owner) != 0) {
    return std::nullopt;
  }
  const std::string home = HomeOfUser(owner.st_uid);
  if (home.empty()) {
    return std::nullopt;
  }
  return home + "/.wine";
}

std::optional<std::string> TranslateThroughMounts(std::string_view theirMounts,
                                                  std::string_view ourMounts,
                                                  const std::string& path) {
  // Their mount that shows the path (the deepest, and of equals the last: it covers the rest)
  // tells the file system and the path inside it.
  const std::vector<Mount> theirs = ParseMounts(theirMounts);
  const Mount* shown = nullptr;
  std::string_view rest;
  for (const Mount& mount : theirs) {
    std::string_view below;
    if (UnderFolder(path, mount.point, &below) &&
        (!shown || mount.point.size() >= shown->point.size())) {
      shown = &mount;
      rest = below;
    }
  }
  if (!shown) {
    return std::nullopt;
  }
  const std::string inside = Join(shown->root, rest);
  // Our mount of the same file system whose root holds that path most closely.
  // Kept by name: `best` points into it after the loop.
  const std::vector<Mount> ours = ParseMounts(ourMounts);
  const Mount* best = nullptr;
  std::string_view bestRest;
  for (const Mount& mount : ours) {
    std::string_view below;
    if (mount.device == shown->device && UnderFolder(inside, mount.root, &below) &&
        (!best || mount.root.size() > best->root.size())) {
      best = &mount;
      bestRest = below;
    }
  }
  if (!best) {
    return std::nullopt;
  }
  return Join(best->point, bestRest);
}

std::optional<std::string> HostPath(const std::string& procDir, int32_t pid,
                                    const std::string& path) {
  struct stat seen {};
  if (stat((ProcPath(procDir, pid, "root") + path).c_str(), &seen) != 0) {
    // The folder cannot be looked at through the process: only a process that sees the
    // machine as we do names it as we do.
    const auto theirRoot = LinkTarget(ProcPath(procDir, pid, "root"));
    const auto theirMounts = LinkTarget(ProcPath(procDir, pid, "ns/mnt"));
    const auto ourMounts = LinkTarget(procDir + "/self/ns/mnt");
    if (theirRoot == "/" && theirMounts && theirMounts == ourMounts) {
      return path;
    }
    return std::nullopt;
  }
  std::vector<std::string> candidates{path};
  const auto theirMounts = ReadWholeFile(ProcPath(procDir, pid, "mountinfo"));
  const auto ourMounts = ReadWholeFile(procDir + "/self/mountinfo");
  if (theirMounts && ourMounts) {
    if (auto translated = TranslateThroughMounts(*theirMounts, *ourMounts, path)) {
      candidates.push_back(std::move(*translated));
    }
  }
  for (const std::string& candidate : candidates) {
    struct stat ours {};
    if (stat(candidate.c_str(), &ours) == 0 && SameFile(ours, seen)) {
      return candidate;
    }
  }
  return std::nullopt;
}

ServerSearch FindServer(const std::string& procDir, const std::string& prefixFolder) {
  ServerSearch search;
  struct stat prefix {};
  if (stat(prefixFolder.c_str(), &prefix) != 0) {
    return search;  // no prefix, no server of it
  }
  DIR* processes = opendir(procDir.c_str());
  if (!processes) {
    return search;
  }
  while (const dirent* entry = readdir(processes)) {
    const std::string name = entry->d_name;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    const int32_t pid = std::stoi(name);
    // Debian names its servers wineserver32 and wineserver64.
    const std::optional<std::string> comm = ReadWholeFile(ProcPath(procDir, pid, "comm"));
    struct stat owner {};
    if (!comm || !comm->starts_with("wineserver") ||
        stat((procDir + "/" + name).c_str(), &owner) != 0 || owner.st_uid != prefix.st_uid) {
      continue;
    }
    const std::optional<std::string> named = PrefixNamedBy(procDir, pid);
    struct stat seen {};
    if (!named) {
      // A server that has ended meanwhile (gone, or a zombie no one has reaped) holds nothing.
      if (!Lives(procDir, pid)) {
        continue;
      }
      search.unknown =
          "无法读取wineserver进程（PID " + name + "）的环境，不能确定它是否在使用该Wine环境";
      continue;
    }
    if (stat((ProcPath(procDir, pid, "root") + *named).c_str(), &seen) == 0 &&
        SameFile(seen, prefix)) {
      search = ServerSearch{true, {}};
      break;
    }
  }
  closedir(processes);
  return search;
}

}  // namespace vellmora::wine
