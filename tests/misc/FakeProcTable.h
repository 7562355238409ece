// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>

namespace vellmora::test {

namespace fs = std::filesystem;

// A folder laid out as /proc: one folder per process with the files the prefix lookup reads,
// and "self" for this process's own mounts.
class FakeProcTable {
 public:
  FakeProcTable() {
    root_ = fs::temp_directory_path() /
            ("vellmora-proc-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
    fs::remove_all(root_);
    fs::create_directories(dir() / "self" / "ns");
    fs::create_symlink("mnt:[4026531841]", dir() / "self" / "ns" / "mnt");
  }
  ~FakeProcTable() { fs::remove_all(root_); }
  FakeProcTable(const FakeProcTable&) = delete;
  FakeProcTable& operator=(const FakeProcTable&) = delete;

  fs::path dir() const { return root_ / "proc"; }
  fs::path scratch() const { return root_; }
  std::string procDir() const { return dir().string(); }

  // A process named `comm`, its environment (none: unreadable) and the folder it sees as "/".
  // `state` is its state letter in "stat" ('Z': a zombie).
  void Add(int pid, const std::string& comm, std::optional<std::string> environ,
           const fs::path& root = "/", const std::string& mountNamespace = "mnt:[4026531841]",
           char state = 'S') {
    const fs::path process = dir() / std::to_string(pid);
    fs::create_directories(process / "ns");
    std::ofstream(process / "comm") << comm << "\n";
    std::ofstream(process / "stat") << pid << " (" << comm << ") " << state << " 1 1 1\n";
    if (environ) {
      std::ofstream(process / "environ", std::ios::binary) << *environ;
    }
    fs::create_directory_symlink(root, process / "root");
    fs::create_symlink(mountNamespace, process / "ns" / "mnt");
  }
  void Remove(int pid) { fs::remove_all(dir() / std::to_string(pid)); }
  void SetMounts(int pid, const std::string& text) {
    std::ofstream(dir() / (pid == 0 ? std::string("self") : std::to_string(pid)) / "mountinfo")
        << text;
  }

 private:
  static inline int counter_ = 0;
  fs::path root_;
};

// A NUL-separated environment block, as /proc/P/environ holds it.
inline std::string Environment(std::initializer_list<std::string> entries) {
  std::string block;
  for (const std::string& entry : entries) {
    block += entry;
    block.push_back('\0');
  }
  return block;
}

}  // namespace vellmora::test
