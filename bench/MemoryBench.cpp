// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the modifier's memory primitives against the running stand-in, next to a bare
// process_vm_readv/writev of the same size measured in the same run.

#include <benchmark/benchmark.h>
#include <sys/uio.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/FieldBatch.h"
#include "core/TargetMemory.h"
#include "platform/linux/LinuxProcessMemory.h"
#include "tests/support/ProcMem.h"
#include "tests/support/SimProcess.h"

namespace {

constexpr uint32_t kPartyAddr = 0xC0F160;  // the first member's record
constexpr uint32_t kTextAddr = 0xC0F160 + 0x5f4 * 4 + 0x100;
const char kTwentyByteText[] = "Vellmora-twenty-char";  // 20 bytes and a NUL
constexpr uint32_t kGbkTextAddr = kTextAddr + 0x40;
// "沐川" five times in GBK: 20 bytes and a NUL, a member's name as the game keeps it.
const char kTwentyByteGbkText[] =
    "\xE3\xE5\xB4\xA8\xE3\xE5\xB4\xA8\xE3\xE5\xB4\xA8\xE3\xE5\xB4\xA8\xE3\xE5\xB4\xA8";

std::unique_ptr<vellmora::test::SimProcess> sim;

vellmora::test::SimLaunch Headless() {
  vellmora::test::SimLaunch launch;
  launch.headless = true;
  return launch;
}

int32_t SimPid() {
  return sim->pid();
}

void BareReadv(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  std::array<char, 64> buffer;
  for (auto _ : state) {
    iovec local{buffer.data(), size};
    iovec remote{reinterpret_cast<void*>(uintptr_t{kPartyAddr}), size};
    benchmark::DoNotOptimize(process_vm_readv(SimPid(), &local, 1, &remote, 1, 0));
  }
}
BENCHMARK(BareReadv)->Arg(4)->Arg(20);

void BareWritev(benchmark::State& state) {
  int32_t value = 1234;
  for (auto _ : state) {
    iovec local{&value, sizeof value};
    iovec remote{reinterpret_cast<void*>(uintptr_t{kPartyAddr}), sizeof value};
    benchmark::DoNotOptimize(process_vm_writev(SimPid(), &local, 1, &remote, 1, 0));
  }
}
BENCHMARK(BareWritev);

void ReadInt32(benchmark::State& state) {
  vellmora::LinuxProcessMemory backend;
  vellmora::TargetMemory memory(backend);
  for (auto _ : state) {
    benchmark::DoNotOptimize(memory.ReadInt32(SimPid(), kPartyAddr));
  }
}
BENCHMARK(ReadInt32);

void WriteInt32(benchmark::State& state) {
  vellmora::LinuxProcessMemory backend;
  vellmora::TargetMemory memory(backend);
  for (auto _ : state) {
    benchmark::DoNotOptimize(memory.WriteInt32(SimPid(), kPartyAddr, 1234));
  }
}
BENCHMARK(WriteInt32);

void ReadTextToRegionEnd20(benchmark::State& state) {
  vellmora::LinuxProcessMemory backend;
  vellmora::TargetMemory memory(backend);
  for (auto _ : state) {
    benchmark::DoNotOptimize(memory.ReadTextToRegionEnd(SimPid(), kTextAddr));
  }
}
BENCHMARK(ReadTextToRegionEnd20);

void ReadTextToRegionEnd20Gbk(benchmark::State& state) {
  vellmora::LinuxProcessMemory backend;
  vellmora::TargetMemory memory(backend);
  for (auto _ : state) {
    benchmark::DoNotOptimize(memory.ReadTextToRegionEnd(SimPid(), kGbkTextAddr));
  }
}
BENCHMARK(ReadTextToRegionEnd20Gbk);

// One field of each of six records, as a lock reads the members or the enemies: one transfer
// each, and gathered into one.
constexpr uint32_t kRecordStride = 0x5f4;
constexpr int kRecords = 6;

void SixReadInt32(benchmark::State& state) {
  vellmora::LinuxProcessMemory backend;
  vellmora::TargetMemory memory(backend);
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) {
      benchmark::DoNotOptimize(
          memory.ReadInt32(SimPid(), kPartyAddr + static_cast<uint32_t>(i) * kRecordStride));
    }
  }
}
BENCHMARK(SixReadInt32);

void FieldBatchSixFields(benchmark::State& state) {
  vellmora::LinuxProcessMemory backend;
  vellmora::TargetMemory memory(backend);
  for (auto _ : state) {
    vellmora::FieldBatch fields(memory, SimPid());
    for (int i = 0; i < kRecords; ++i) {
      fields.Add(kPartyAddr + static_cast<uint32_t>(i) * kRecordStride, 4);
    }
    fields.Read();
    for (int i = 0; i < kRecords; ++i) {
      benchmark::DoNotOptimize(
          fields.ReadInt32(kPartyAddr + static_cast<uint32_t>(i) * kRecordStride));
    }
  }
}
BENCHMARK(FieldBatchSixFields);

// The way the primitives would cost without process_vm_*: open, pread, close.
void ProcMemPread4(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(vellmora::test::ReadU32(SimPid(), kPartyAddr));
  }
}
BENCHMARK(ProcMemPread4);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  sim = std::make_unique<vellmora::test::SimProcess>();
  if (!sim->Start(Headless())) {
    std::fprintf(stderr, "cannot start vellmora-sim: %s\n", sim->error().c_str());
    return 1;
  }
  const auto text = std::as_bytes(std::span(kTwentyByteText, sizeof kTwentyByteText));
  const auto gbkText = std::as_bytes(std::span(kTwentyByteGbkText, sizeof kTwentyByteGbkText));
  if (!vellmora::test::WriteProcMem(sim->pid(), kTextAddr, text) ||
      !vellmora::test::WriteProcMem(sim->pid(), kGbkTextAddr, gbkText)) {
    std::fprintf(stderr, "cannot seed the text\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  sim.reset();
  return 0;
}
