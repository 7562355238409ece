// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vellmora::test {

// This test program started again as a child ("--child"), standing in for the game: it
// keeps pages below 4 GiB with known bytes and shows them on request, over its standard
// input and output.
//
// The child's pages from `base()`: a writable one, a read-only one and one of read-only
// code, each filled by ChildPattern; the address after them is free.
class ChildProcess {
 public:
  ChildProcess();
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return base_ != 0; }
  const std::string& error() const { return error_; }
  uint32_t pid() const { return pid_; }
  uint32_t base() const { return base_; }
  // The child's own view of `count` bytes at `address`.
  std::vector<std::byte> Bytes(uint32_t address, size_t count);
  // Ends the child and waits for it; its process object lives on while this object does.
  void Quit();

  static constexpr size_t kWritablePage = 0;
  static constexpr size_t kReadOnlyPage = 1;
  static constexpr size_t kCodePage = 2;
  static constexpr size_t kPages = 3;

 private:
  std::string Ask(const std::string& line);

  void* process_ = nullptr;
  void* toChild_ = nullptr;
  void* fromChild_ = nullptr;
  uint32_t pid_ = 0;
  uint32_t base_ = 0;
  std::string error_;
};

// Byte `index` of the child's page `page` as the child fills it.
std::byte ChildPattern(size_t page, size_t index);

// The child's side: sets up its pages and answers until told to quit.
int RunChild();

}  // namespace vellmora::test
