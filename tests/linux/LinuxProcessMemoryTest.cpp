// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxProcessMemory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/UniqueFd.h"

namespace vellmora {
namespace {

namespace fs = std::filesystem;

// Low fixed addresses, as the game uses; the test binary is PIE, so the
// loader leaves them free.
constexpr uint32_t kWritableAddress = 0x30000000;
constexpr size_t kWritableSize = 0x4000;
constexpr uint32_t kReadOnlyAddress = 0x30100000;
constexpr size_t kReadOnlySize = 0x1000;
constexpr uint32_t kUnmappedAddress = 0x30200000;

// The end of this process's mapping that holds `address`, read from /proc/self/maps by the
// test itself; nothing when no mapping holds it.
std::optional<uint64_t> EndOfOwnMappingHolding(uint64_t address) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const size_t dash = line.find('-');
    const size_t space = line.find(' ');
    if (dash == std::string::npos || space == std::string::npos || space < dash) {
      continue;
    }
    const uint64_t start = std::stoull(line.substr(0, dash), nullptr, 16);
    const uint64_t end = std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16);
    if (start <= address && address < end) {
      return end;
    }
  }
  return std::nullopt;
}

// The end of the readable memory of this process that runs on from `address`, read from
// /proc/self/maps by the test itself: the mapping that holds it, and each readable mapping that
// starts where the one before ends. Nothing when no mapping holds it.
[[maybe_unused]] std::optional<uint64_t> EndOfOwnRunHolding(uint64_t address) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  std::optional<uint64_t> runEnd;
  while (std::getline(maps, line)) {
    const size_t dash = line.find('-');
    const size_t space = line.find(' ');
    if (dash == std::string::npos || space == std::string::npos || space < dash) {
      continue;
    }
    const uint64_t start = std::stoull(line.substr(0, dash), nullptr, 16);
    const uint64_t end = std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16);
    const bool readable = line.size() > space + 1 && line[space + 1] == 'r';
    if (!runEnd) {
      if (start <= address && address < end) {
        runEnd = end;
      }
    } else if (start == *runEnd && readable) {
      runEnd = end;
    } else {
      break;
    }
  }
  return runEnd;
}

// An ordinary process has nothing at the top of the 32-bit space. Under AddressSanitizer the
// reservation of its shadow gap covers it, and the shadow memory that follows the gap runs on
// from there.
std::optional<uint64_t> ExpectedEndAtTopOf32BitSpace() {
#if defined(__SANITIZE_ADDRESS__)
  return EndOfOwnRunHolding(0xFFFFFFFF);
#else
  return std::nullopt;
#endif
}

std::byte* Pointer(uint32_t address) {
  return reinterpret_cast<std::byte*>(static_cast<uintptr_t>(address));
}

std::vector<std::byte> Bytes(std::initializer_list<int> values) {
  std::vector<std::byte> bytes;
  for (int value : values) {
    bytes.push_back(static_cast<std::byte>(value));
  }
  return bytes;
}

// One anonymous mapping at a fixed address, unmapped at the end of the test.
class FixedMapping {
 public:
  FixedMapping(uint32_t address, size_t size) : size_(size) {
    void* mapped = ::mmap(Pointer(address), size, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (mapped == Pointer(address)) {
      address_ = Pointer(address);
    } else if (mapped != MAP_FAILED) {
      ::munmap(mapped, size);  // a kernel that ignores the fixed-address flag
    }
  }
  ~FixedMapping() {
    if (address_ != nullptr) {
      ::munmap(address_, size_);
    }
  }
  FixedMapping(const FixedMapping&) = delete;
  FixedMapping& operator=(const FixedMapping&) = delete;

  bool mapped() const { return address_ != nullptr; }

 private:
  std::byte* address_ = nullptr;
  size_t size_;
};

// Waits for a child process and returns its exit status, -1 when it did not exit.
int ExitStatusOf(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A process id that is certainly free: a child that has exited and been reaped.
pid_t ReapedChildPid() {
  const pid_t child = ::fork();
  if (child == 0) {
    ::_exit(0);
  }
  ExitStatusOf(child);
  return child;
}

class LinuxProcessMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(writable_.mapped()) << "0x30000000 is taken";
    ASSERT_TRUE(readOnly_.mapped()) << "0x30100000 is taken";
    std::memset(Pointer(kReadOnlyAddress), 0x5A, kReadOnlySize);
    ASSERT_EQ(::mprotect(Pointer(kReadOnlyAddress), kReadOnlySize, PROT_READ), 0);
    // Mapping and releasing the unmapped address makes sure nothing lives there.
    ASSERT_TRUE(FixedMapping(kUnmappedAddress, 0x1000).mapped()) << "0x30200000 is taken";
  }

  // The tool's own process, named both ways.
  std::array<int32_t, 2> OwnProcessIds() const { return {kOwnProcess, ::getpid()}; }

  LinuxProcessMemory memory_;
  FixedMapping writable_{kWritableAddress, kWritableSize};
  FixedMapping readOnly_{kReadOnlyAddress, kReadOnlySize};
};

TEST_F(LinuxProcessMemoryTest, WritesAndReadsOwnMemoryAcrossAPageBoundary) {
  const uint32_t address = kWritableAddress + 0x0FFC;  // 8 bytes over the first page end
  int seed = 1;
  for (int32_t pid : OwnProcessIds()) {
    SCOPED_TRACE(pid);
    const std::vector<std::byte> written = Bytes({seed, 2, 3, 4, 5, 6, 7, 0xFF});
    ASSERT_TRUE(memory_.Write(pid, address, written));
    EXPECT_EQ(std::memcmp(Pointer(address), written.data(), written.size()), 0);

    const std::vector<std::byte> placed = Bytes({0xA0, seed, 0xA2, 0xA3, 0xA4, 0xA5, 0, 0xA7});
    std::memcpy(Pointer(address), placed.data(), placed.size());
    std::vector<std::byte> read(placed.size());
    const TransferResult result = memory_.Read(pid, address, read);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(read, placed);
    ++seed;
  }
}

TEST_F(LinuxProcessMemoryTest, TransfersTouchingUnmappedMemoryFailWithFault) {
  struct FaultCase {
    const char* what;
    uint32_t address;
    size_t size;
  };
  const FaultCase cases[] = {
    {"unmapped address", kUnmappedAddress, 4},
    {"address zero", 0, 4},
    {"range running past the mapping end", kWritableAddress + kWritableSize - 2, 4},
    {"range running past the read-only page", kReadOnlyAddress + kReadOnlySize - 1, 2},
#if !defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer the reservation of its shadow gap lies there: nothing of this
    // process is unmapped at the top of the 32-bit space, and the case has no address.
    {"top of the 32-bit space", 0xFFFFFFFC, 4},
#endif
  };
  for (int32_t pid : OwnProcessIds()) {
    for (const FaultCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", pid " << pid);
      std::vector<std::byte> buffer(c.size, std::byte{0x11});
      const TransferResult read = memory_.Read(pid, c.address, buffer);
      EXPECT_FALSE(read.ok);
      EXPECT_EQ(read.error, EFAULT);
      EXPECT_FALSE(read.accessDenied());
      const TransferResult write = memory_.Write(pid, c.address, buffer);
      EXPECT_FALSE(write.ok);
      EXPECT_EQ(write.error, EFAULT);
    }
  }
}

TEST_F(LinuxProcessMemoryTest, WriteToReadOnlyPageGoesThroughProcMem) {
  const uint32_t address = kReadOnlyAddress + 0x10;
  // The direct system call refuses the protected page, so the writes below
  // can only succeed by the /proc/P/mem path.
  const std::vector<std::byte> probe = Bytes({0});
  const iovec local{const_cast<std::byte*>(probe.data()), probe.size()};
  const iovec remote{Pointer(address), probe.size()};
  ASSERT_EQ(::process_vm_writev(::getpid(), &local, 1, &remote, 1, 0), -1);
  ASSERT_EQ(errno, EFAULT);

  int seed = 1;
  for (int32_t pid : OwnProcessIds()) {
    SCOPED_TRACE(pid);
    const std::vector<std::byte> written = Bytes({seed, 0x34, 0x56, 0x78});
    EXPECT_TRUE(memory_.Write(pid, address, written));
    EXPECT_EQ(std::memcmp(Pointer(address), written.data(), written.size()), 0);
    ++seed;
  }
}

TEST_F(LinuxProcessMemoryTest, RegionEndIsTheEndOfTheMappingHoldingTheAddress) {
  struct RegionCase {
    const char* what;
    uint32_t address;
    std::optional<uint64_t> expected;
  };
  const RegionCase cases[] = {
      {"first byte", kWritableAddress, kWritableAddress + kWritableSize},
      {"middle", kWritableAddress + 0x1234, kWritableAddress + kWritableSize},
      {"last byte", kWritableAddress + kWritableSize - 1, kWritableAddress + kWritableSize},
      {"read-only page", kReadOnlyAddress + 0x800, kReadOnlyAddress + kReadOnlySize},
      {"unmapped address", kUnmappedAddress, std::nullopt},
      {"address zero", 0, std::nullopt},
      {"top of the 32-bit space", 0xFFFFFFFF, ExpectedEndAtTopOf32BitSpace()},
  };
  for (int32_t pid : OwnProcessIds()) {
    for (const RegionCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", pid " << pid);
      EXPECT_EQ(memory_.RegionEnd(pid, c.address), c.expected);
    }
  }
}

// Under Wine a program's image is mapped section by section: file-backed data, then
// zero-filled data right after it. The region of an address runs on through such neighbours
// while they can be read, and stops at a gap or a mapping that cannot be read.
TEST_F(LinuxProcessMemoryTest, RegionEndRunsOnThroughReadableNeighbours) {
  constexpr uint32_t kFileAddress = 0x30400000;
  constexpr size_t kFileSize = 0x2000;
  constexpr uint32_t kZeroFilledAddress = kFileAddress + kFileSize;
  constexpr size_t kZeroFilledSize = 0x3000;
  constexpr uint32_t kGuardAddress = kZeroFilledAddress + kZeroFilledSize;
  const fs::path path =
      fs::temp_directory_path() / ("vellmora-image-" + std::to_string(::getpid()));
  {
    const UniqueFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_TRUE(file.valid());
    ASSERT_EQ(::ftruncate(file.get(), kFileSize), 0);
    ASSERT_EQ(::mmap(Pointer(kFileAddress), kFileSize, PROT_READ, MAP_PRIVATE | MAP_FIXED_NOREPLACE,
                     file.get(), 0),
              Pointer(kFileAddress));
  }
  FixedMapping zeroFilled(kZeroFilledAddress, kZeroFilledSize);
  FixedMapping guard(kGuardAddress, 0x1000);
  FixedMapping beyond(kGuardAddress + 0x1000, 0x1000);
  ASSERT_TRUE(zeroFilled.mapped() && guard.mapped() && beyond.mapped());
  ASSERT_EQ(::mprotect(Pointer(kGuardAddress), 0x1000, PROT_NONE), 0);
  ASSERT_EQ(EndOfOwnMappingHolding(kFileAddress), kZeroFilledAddress) << "two lines of maps";

  struct RegionCase {
    const char* what;
    uint32_t address;
    std::optional<uint64_t> expected;
  };
  const RegionCase cases[] = {
      {"in the file-backed section", kFileAddress + 0x10, kGuardAddress},
      {"in the zero-filled section", kZeroFilledAddress + 0x2FFF, kGuardAddress},
      {"a mapping with no readable neighbour", kWritableAddress, kWritableAddress + kWritableSize},
  };
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(memory_.RegionEnd(kOwnProcess, c.address), c.expected);
  }
  ::munmap(Pointer(kFileAddress), kFileSize);
  fs::remove(path);
}

// A file whose path is made of newlines, which /proc/P/maps shows escaped as
// four characters each: its line is longer than any read buffer.
TEST_F(LinuxProcessMemoryTest, RegionEndReadsPastAnOverlongMapsLine) {
  constexpr uint32_t kFileAddress = 0x2FF00000;
  constexpr size_t kFileSize = 0x1000;
  fs::path path = fs::temp_directory_path() / ("vellmora-maps-" + std::to_string(::getpid()));
  const fs::path top = path;
  for (int level = 0; level < 19; ++level) {
    path /= std::string(200, '\n');
  }
  fs::create_directories(path);
  path /= "mapped";
  {
    const UniqueFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_TRUE(file.valid());
    ASSERT_EQ(::ftruncate(file.get(), kFileSize), 0);
    ASSERT_EQ(::mmap(Pointer(kFileAddress), kFileSize, PROT_READ, MAP_PRIVATE | MAP_FIXED_NOREPLACE,
                     file.get(), 0),
              Pointer(kFileAddress));
  }
  std::ifstream maps("/proc/self/maps");
  std::string line;
  size_t longestLine = 0;
  while (std::getline(maps, line)) {
    longestLine = std::max(longestLine, line.size());
  }
  EXPECT_GT(longestLine, 8192u) << "the maps line must outgrow the reader's 8 KiB buffer";

  struct RegionCase {
    const char* what;
    uint32_t address;
    std::optional<uint64_t> expected;
  };
  const RegionCase cases[] = {
      {"inside the file mapping", kFileAddress + 0x800, kFileAddress + kFileSize},
      {"between the mappings", kFileAddress + 0x10000, std::nullopt},
      {"in the mapping after it", kWritableAddress + 0x10, kWritableAddress + kWritableSize},
  };
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(memory_.RegionEnd(kOwnProcess, c.address), c.expected);
  }
  ::munmap(Pointer(kFileAddress), kFileSize);
  fs::remove_all(top);
}

TEST_F(LinuxProcessMemoryTest, ZeroLengthTransfersSucceedAnywhere) {
  for (int32_t pid : {kOwnProcess, ReapedChildPid()}) {
    SCOPED_TRACE(pid);
    EXPECT_TRUE(memory_.Read(pid, kUnmappedAddress, {}));
    EXPECT_TRUE(memory_.Write(pid, kUnmappedAddress, {}));
  }
}

TEST_F(LinuxProcessMemoryTest, GatheredReadStopsAtTheFirstRangeThatCannotBeReadWhole) {
  for (size_t i = 0; i < kWritableSize; ++i) {
    Pointer(kWritableAddress)[i] = static_cast<std::byte>(i * 7 + 1);
  }
  struct Range {
    uint32_t address;
    size_t size;
  };
  // `count` ranges of `size` bytes, `stride` apart, from `first`.
  const auto strided = [](uint32_t first, uint32_t stride, size_t size, int count) {
    std::vector<Range> ranges;
    for (int i = 0; i < count; ++i) {
      ranges.push_back({first + static_cast<uint32_t>(i) * stride, size});
    }
    return ranges;
  };
  struct GatherCase {
    const char* what;
    std::vector<Range> ranges;
    size_t whole;
  };
  std::vector<Range> failingInTheSecondCall = strided(kWritableAddress, 16, 4, 300);
  failingInTheSecondCall[200] = {kUnmappedAddress, 4};
  const GatherCase cases[] = {
      {"nothing asked", {}, 0},
      {"one field of each of 300 records, over several system calls",
       strided(kWritableAddress, 13, 1, 300), 300},
      {"a range over a page end and one on a read-only page",
       {{kWritableAddress + 0x0FFA, 12}, {kReadOnlyAddress + 8, 4}},
       2},
      {"an unmapped range ends it",
       {{kWritableAddress, 4},
        {kWritableAddress + 64, 8},
        {kUnmappedAddress, 4},
        {kWritableAddress + 128, 4}},
       2},
      {"the first range unmapped", {{kUnmappedAddress, 1}, {kWritableAddress, 1}}, 0},
      {"a range running past the mapping end counts as not read",
       {{kWritableAddress + 4, 4},
        {kWritableAddress + kWritableSize - 2, 4},
        {kWritableAddress, 4}},
       1},
      {"the failing range in the second system call", failingInTheSecondCall, 200},
      {"an empty range anywhere", {{kUnmappedAddress, 0}, {kWritableAddress + 8, 4}}, 2},
  };
  for (int32_t pid : OwnProcessIds()) {
    for (const GatherCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", pid " << pid);
      std::vector<std::vector<std::byte>> buffers;
      std::vector<ProcessMemory::ReadRange> ranges;
      for (const Range& range : c.ranges) {
        buffers.emplace_back(range.size, std::byte{0xEE});
      }
      for (size_t i = 0; i < c.ranges.size(); ++i) {
        ranges.push_back({c.ranges[i].address, buffers[i]});
      }
      ASSERT_EQ(memory_.ReadRanges(pid, ranges), c.whole);
      for (size_t i = 0; i < c.whole; ++i) {
        EXPECT_TRUE(std::equal(buffers[i].begin(), buffers[i].end(), Pointer(c.ranges[i].address)))
            << "range " << i;
      }
    }
  }
  std::array<std::byte, 4> buffer{};
  const ProcessMemory::ReadRange range{kWritableAddress, buffer};
  EXPECT_EQ(memory_.ReadRanges(ReapedChildPid(), std::span(&range, 1)), size_t{0});
}

TEST_F(LinuxProcessMemoryTest, DeadProcessFailsWithoutCrashing) {
  const pid_t dead = ReapedChildPid();
  std::array<std::byte, 4> buffer{};
  const TransferResult read = memory_.Read(dead, kWritableAddress, buffer);
  EXPECT_FALSE(read.ok);
  EXPECT_EQ(read.error, ESRCH);
  const TransferResult write = memory_.Write(dead, kWritableAddress, buffer);
  EXPECT_FALSE(write.ok);
  EXPECT_EQ(write.error, ESRCH);
  EXPECT_EQ(memory_.RegionEnd(dead, kWritableAddress), std::nullopt);
}

// A pipe whose ends close with the test; the fork closes the end each side
// does not use, so a side that dies shows up as end-of-file, not as a hang.
struct Pipe {
  static Pipe Open() {
    std::array<int, 2> fds{-1, -1};
    EXPECT_EQ(::pipe(fds.data()), 0);
    return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
  }
  UniqueFd readEnd;
  UniqueFd writeEnd;
};

bool SendByte(const UniqueFd& fd) {
  const char byte = 1;
  return ::write(fd.get(), &byte, 1) == 1;
}

bool ReceiveByte(const UniqueFd& fd) {
  char byte = 0;
  return ::read(fd.get(), &byte, 1) == 1;
}

// The child inherits the fixed mappings. It puts its own marker there, lets the
// parent read and write its memory, and exits 0 when it sees the parent's writes.
TEST_F(LinuxProcessMemoryTest, ReadsAndWritesAnotherProcess) {
  const std::vector<std::byte> childMarker = Bytes({'c', 'h', 'i', 'l', 'd'});
  const std::vector<std::byte> parentWrite = Bytes({'p', 'a', 'r', 'e', 'n', 't'});
  const uint32_t writableTarget = kWritableAddress + 0x100;
  const uint32_t readOnlyTarget = kReadOnlyAddress + 0x100;
  Pipe ready = Pipe::Open();
  Pipe done = Pipe::Open();

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ready.readEnd.reset();
    done.writeEnd.reset();
    // Under Yama ptrace_scope 1 only a declared tracer may read us (no Yama: EINVAL).
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    std::memcpy(Pointer(kWritableAddress), childMarker.data(), childMarker.size());
    const bool synced = SendByte(ready.writeEnd) && ReceiveByte(done.readEnd);
    const bool sawWrites =
        std::memcmp(Pointer(writableTarget), parentWrite.data(), parentWrite.size()) == 0 &&
        std::memcmp(Pointer(readOnlyTarget), parentWrite.data(), parentWrite.size()) == 0;
    ::_exit(synced && sawWrites ? 0 : 1);
  }
  ready.writeEnd.reset();
  done.readEnd.reset();
  ASSERT_TRUE(ReceiveByte(ready.readEnd));

  std::vector<std::byte> read(childMarker.size());
  EXPECT_TRUE(memory_.Read(child, kWritableAddress, read));
  EXPECT_EQ(read, childMarker);
  EXPECT_NE(std::memcmp(Pointer(kWritableAddress), childMarker.data(), childMarker.size()), 0)
      << "the marker must exist in the child only";
  EXPECT_TRUE(memory_.Write(child, writableTarget, parentWrite));
  EXPECT_TRUE(memory_.Write(child, readOnlyTarget, parentWrite));
  EXPECT_EQ(memory_.RegionEnd(child, writableTarget), kWritableAddress + kWritableSize);

  EXPECT_TRUE(SendByte(done.writeEnd));
  EXPECT_EQ(ExitStatusOf(child), 0) << "the child did not see both writes";
}

}  // namespace
}  // namespace vellmora
