// SPDX-License-Identifier: GPL-3.0-or-later
// What the change history costs a player's action and a lock tick, against the running
// stand-in: the same writes with and without the history recording them, measured in the same
// run; and an undo with its redo of a 448-record fill, check included.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "core/TargetMemory.h"
#include "history/ChangeHistory.h"
#include "platform/linux/LinuxProcessMemory.h"
#include "tests/support/SimProcess.h"

namespace {

constexpr uint32_t kMoneyAddr = 0xC10CE4;
constexpr uint32_t kMoveArea = 0x993000;  // the inventory's relocation area
constexpr uint32_t kRecords = 448;

std::unique_ptr<vellmora::test::SimProcess> sim;

int32_t SimPid() {
  return sim->pid();
}

// The extra cost a recorded write may have: one read of the same field.
void FieldRead(benchmark::State& state) {
  vellmora::LinuxProcessMemory backend;
  vellmora::TargetMemory memory(backend);
  for (auto _ : state) {
    benchmark::DoNotOptimize(memory.ReadInt32(SimPid(), kMoneyAddr));
  }
}
BENCHMARK(FieldRead);

// One field, as a box edit writes it: without the history, and as a recorded action.
void FieldWrite(benchmark::State& state) {
  vellmora::LinuxProcessMemory backend;
  vellmora::TargetMemory memory(backend);
  for (auto _ : state) {
    benchmark::DoNotOptimize(memory.WriteInt32(SimPid(), kMoneyAddr, 1234));
  }
}
BENCHMARK(FieldWrite);

void FieldWriteRecorded(benchmark::State& state) {
  vellmora::LinuxProcessMemory backend;
  vellmora::TargetMemory memory(backend);
  vellmora::ChangeHistory history(memory);
  memory.SetRecorder(&history);
  history.Attached(SimPid());
  for (auto _ : state) {
    history.BeginAction();
    benchmark::DoNotOptimize(memory.WriteInt32(SimPid(), kMoneyAddr, 1234));
    history.EndAction({});
  }
}
BENCHMARK(FieldWriteRecorded);

// A lock tick: the history is there, but no action is open.
void LockTickWrite(benchmark::State& state) {
  vellmora::LinuxProcessMemory backend;
  vellmora::TargetMemory memory(backend);
  vellmora::ChangeHistory history(memory);
  memory.SetRecorder(&history);
  history.Attached(SimPid());
  for (auto _ : state) {
    benchmark::DoNotOptimize(memory.WriteInt32(SimPid(), kMoneyAddr, 1234));
  }
}
BENCHMARK(LockTickWrite);

// A button that writes a field of 448 records (three words each, as Shift+4 does).
void Fill(vellmora::TargetMemory& memory) {
  for (uint32_t record = 0; record < kRecords; ++record) {
    for (uint32_t word = 0; word < 3; ++word) {
      memory.WriteInt32(SimPid(), kMoveArea + record * 12 + word * 4, 99);
    }
  }
}

void RecordsFill(benchmark::State& state) {
  vellmora::LinuxProcessMemory backend;
  vellmora::TargetMemory memory(backend);
  for (auto _ : state) {
    Fill(memory);
  }
}
BENCHMARK(RecordsFill)->Unit(benchmark::kMicrosecond);

void RecordsFillRecorded(benchmark::State& state) {
  vellmora::LinuxProcessMemory backend;
  vellmora::TargetMemory memory(backend);
  vellmora::ChangeHistory history(memory);
  memory.SetRecorder(&history);
  history.Attached(SimPid());
  for (auto _ : state) {
    history.BeginAction();
    Fill(memory);
    history.EndAction({});
  }
}
BENCHMARK(RecordsFillRecorded)->Unit(benchmark::kMicrosecond);

// Undo and redo of the fill: one gathered read of its 1344 words each, then its writes.
void RecordsFillUndoRedo(benchmark::State& state) {
  vellmora::LinuxProcessMemory backend;
  vellmora::TargetMemory memory(backend);
  vellmora::ChangeHistory history(memory);
  memory.SetRecorder(&history);
  history.Attached(SimPid());
  history.BeginAction();
  Fill(memory);
  history.EndAction({});
  for (auto _ : state) {
    if (!history.Undo() || !history.Redo()) {
      state.SkipWithError(history.status().toUtf8().constData());
      break;
    }
  }
}
BENCHMARK(RecordsFillUndoRedo)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  sim = std::make_unique<vellmora::test::SimProcess>();
  vellmora::test::SimLaunch launch;
  launch.headless = true;
  if (!sim->Start(launch)) {
    std::fprintf(stderr, "cannot start vellmora-sim: %s\n", sim->error().c_str());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  sim.reset();
  return 0;
}
