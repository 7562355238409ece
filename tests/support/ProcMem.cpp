// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ProcMem.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <limits>
#include <sstream>

namespace vellmora::test {

namespace {

// Reads and writes the memory of a process through its /proc mem file, where the file offset is
// the address. ReadProcMem and WriteProcMem check the range, open the file for that one call and
// loop until the full size is transferred; ReadCString builds on the former. Separately,
// ReadMemoryMappings parses the maps file and FindMapping searches its result. No state is kept
// between calls.
std::string MemPath(pid_t pid) {
  return "/proc/" + std::to_string(pid) + "/mem";
}

// Offsets of /proc/PID/mem are addresses; off_t is signed.
bool IsAddressable(std::uint64_t address, std::size_t size) {
  constexpr auto kLimit = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  // Subtracts instead of adding, since address + size could wrap. The first test keeps the
  // subtraction from going below zero. With address = kLimit - 3, a size of 3 passes and 4 does
  // not.
  return address <= kLimit && size <= kLimit - address;
}

// Owns one descriptor and closes it on every return path. Copying is deleted because two owners
// would close the same number twice.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    // A failed open leaves -1 here, and there is nothing to close.
    if (fd_ >= 0) {
      close(fd_);
    }
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::vector<std::byte>> ReadProcMem(pid_t pid, std::uint64_t address,
                                                  std::size_t size) {
  if (!IsAddressable(address, size)) {
    return std::nullopt;
  }
  const FileDescriptor mem(open(MemPath(pid).c_str(), O_RDONLY | O_CLOEXEC));
  if (mem.get() < 0) {
    return std::nullopt;
  }
  std::vector<std::byte> bytes(size);
  std::size_t done = 0;
  // One pread may return fewer bytes than asked, so each round continues at address + done. A size
  // of zero skips the loop and gives an empty vector.
  while (done < size) {
    const ssize_t count =
        pread(mem.get(), bytes.data() + done, size - done, static_cast<off_t>(address + done));
    if (count < 0 && errno == EINTR) {
      continue;
    }
    // Zero means no progress, and retrying it could loop forever. Bytes read so far are dropped,
    // so callers do not see a partial result.
    if (count <= 0) {
      return std::nullopt;
    }
    done += static_cast<std::size_t>(count);
  }
  return bytes;
}

bool WriteProcMem(pid_t pid, std::uint64_t address, std::span<const std::byte> bytes) {
  if (!IsAddressable(address, bytes.size())) {
    return false;
  }
  const FileDescriptor mem(open(MemPath(pid).c_str(), O_WRONLY | O_CLOEXEC));
  if (mem.get() < 0) {
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = pwrite(mem.get(), bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(address + done));
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      // Bytes written in earlier rounds stay in the target, so false does not mean that its memory
      // is unchanged.
      return false;
    }
    done += static_cast<std::size_t>(count);
  }
  return true;
}

std::optional<std::string> ReadCString(pid_t pid, std::uint64_t address, std::size_t max_size) {
  // Reads the full `max_size` before looking for the NUL, so a short string close to unreadable
  // memory gives nothing unless `max_size` is small enough.
  const std::optional<std::vector<std::byte>> bytes = ReadProcMem(pid, address, max_size);
  if (!bytes) {
    return std::nullopt;
  }
  const auto nul = std::find(bytes->begin(), bytes->end(), std::byte{0});
  if (nul == bytes->end()) {
    return std::nullopt;
  }
  return std::string(reinterpret_cast<const char*>(bytes->data()),
                     static_cast<std::size_t>(nul - bytes->begin()));
}

std::vector<MemoryMapping> ReadMemoryMappings(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::vector<MemoryMapping> mappings;
  std::string line;
  while (std::getline(maps, line)) {
    // "begin-end perms offset dev inode path", addresses in hex.
    std::istringstream fields(line);
    MemoryMapping mapping;
    char dash = 0;
    std::string perms;
    // Hex extraction stops at the dash, which is then read as a character of its own. The length
    // check protects the two permission lookups below.
    if (!(fields >> std::hex >> mapping.begin >> dash >> mapping.end >> perms) || dash != '-' ||
        perms.size() < 2) {
      continue;
    }
    mapping.readable = perms[0] == 'r';
    mapping.writable = perms[1] == 'w';
    mappings.push_back(mapping);
  }
  return mappings;
}

std::optional<MemoryMapping> FindMapping(pid_t pid, std::uint64_t address) {
  for (const MemoryMapping& mapping : ReadMemoryMappings(pid)) {
    // `end` is exclusive: a mapping 1000-2000 holds 1fff but not 2000.
    if (address >= mapping.begin && address < mapping.end) {
      return mapping;
    }
  }
  return std::nullopt;
}

}  // namespace vellmora::test
