// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads and writes another process's memory through /proc/PID/mem (open, pread/pwrite, close).
// Tests use it to check what the modifier did, independently of the modifier's own code.

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace vellmora::test {

// Exactly `size` bytes at `address`, or nothing when any of them cannot be read.
std::optional<std::vector<std::byte>> ReadProcMem(pid_t pid, std::uint64_t address,
                                                  std::size_t size);
// True when every byte was written.
bool WriteProcMem(pid_t pid, std::uint64_t address, std::span<const std::byte> bytes);

// The text at `address` up to its NUL, reading at most `max_size` bytes; nothing when unreadable
// or when no NUL comes within `max_size` bytes.
std::optional<std::string> ReadCString(pid_t pid, std::uint64_t address, std::size_t max_size);

template <typename T>
requires std::is_trivially_copyable_v<T> std::optional<T> ReadValue(pid_t pid,
                                                                    std::uint64_t address) {
  const std::optional<std::vector<std::byte>> bytes = ReadProcMem(pid, address, sizeof(T));
  if (!bytes) {
    return std::nullopt;
  }
  T value;
  std::memcpy(&value, bytes->data(), sizeof(T));
  return value;
}

template <typename T>
requires std::is_trivially_copyable_v<T>
bool WriteValue(pid_t pid, std::uint64_t address, const T& value) {
  std::array<std::byte, sizeof(T)> bytes;
  std::memcpy(bytes.data(), &value, sizeof(T));
  return WriteProcMem(pid, address, bytes);
}

inline std::optional<std::uint8_t> ReadU8(pid_t pid, std::uint64_t address) {
  return ReadValue<std::uint8_t>(pid, address);
}
inline std::optional<std::uint16_t> ReadU16(pid_t pid, std::uint64_t address) {
  return ReadValue<std::uint16_t>(pid, address);
}
inline std::optional<std::uint32_t> ReadU32(pid_t pid, std::uint64_t address) {
  return ReadValue<std::uint32_t>(pid, address);
}
inline std::optional<double> ReadDouble(pid_t pid, std::uint64_t address) {
  return ReadValue<double>(pid, address);
}
inline bool WriteU8(pid_t pid, std::uint64_t address, std::uint8_t value) {
  return WriteValue(pid, address, value);
}
inline bool WriteU16(pid_t pid, std::uint64_t address, std::uint16_t value) {
  return WriteValue(pid, address, value);
}
inline bool WriteU32(pid_t pid, std::uint64_t address, std::uint32_t value) {
  return WriteValue(pid, address, value);
}
inline bool WriteDouble(pid_t pid, std::uint64_t address, double value) {
  return WriteValue(pid, address, value);
}

// One line of /proc/PID/maps.
struct MemoryMapping {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  bool readable = false;
  bool writable = false;
};

// The mappings of a process; empty when its maps cannot be read.
std::vector<MemoryMapping> ReadMemoryMappings(pid_t pid);
// The mapping holding `address`, if any.
std::optional<MemoryMapping> FindMapping(pid_t pid, std::uint64_t address);

}  // namespace vellmora::test
