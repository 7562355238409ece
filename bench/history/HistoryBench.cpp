// SPDX-License-Identifier: GPL-3.0-or-later
// What the change history costs a player's action and a lock tick, against the running
// stand-in: the same writes with and without the history recording them, measured in the same
// run; and an undo with its redo of a 448-record fill, check included.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>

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

// The target's memory as the modifier writes it, and the change history over it, for one
// benchmark: `Recording()` attaches the history as the modifier does on attach; without it the
// writes go straight to the game.
class Writes : public benchmark::Fixture {
 public:
  using benchmark::Fixture::SetUp;
  using benchmark::Fixture::TearDown;
  void SetUp(benchmark::State&) override {
    memory_.emplace(backend_);
    history_.emplace(*memory_);
  }
  void TearDown(benchmark::State&) override {
    history_.reset();
    memory_.reset();
  }

 protected:
  vellmora::TargetMemory& memory() { return *memory_; }
  vellmora::ChangeHistory& Recording() {
    memory_->SetRecorder(&*history_);
    history_->Attached(SimPid());
    return *history_;
  }

 private:
  vellmora::LinuxProcessMemory backend_;
  std::optional<vellmora::TargetMemory> memory_;
  std::optional<vellmora::ChangeHistory> history_;
};

// A button that writes a field of 448 records (three words each, as Shift+4 does).
void Fill(vellmora::TargetMemory& memory) {
  for (uint32_t record = 0; record < kRecords; ++record) {
    for (uint32_t word = 0; word < 3; ++word) {
      memory.WriteInt32(SimPid(), kMoveArea + record * 12 + word * 4, 99);
    }
  }
}

// The extra cost a recorded write may have: one read of the same field.
BENCHMARK_F(Writes, FieldRead)(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(memory().ReadInt32(SimPid(), kMoneyAddr));
  }
}

// One field, as a box edit writes it: without the history, and as a recorded action.
BENCHMARK_F(Writes, FieldWrite)(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(memory().WriteInt32(SimPid(), kMoneyAddr, 1234));
  }
}

BENCHMARK_F(Writes, FieldWriteRecorded)(benchmark::State& state) {
  vellmora::ChangeHistory& history = Recording();
  for (auto _ : state) {
    history.BeginAction();
    benchmark::DoNotOptimize(memory().WriteInt32(SimPid(), kMoneyAddr, 1234));
    history.EndAction({});
  }
}

// A lock tick: the history is there, but no action is open.
BENCHMARK_F(Writes, LockTickWrite)(benchmark::State& state) {
  Recording();
  for (auto _ : state) {
    benchmark::DoNotOptimize(memory().WriteInt32(SimPid(), kMoneyAddr, 1234));
  }
}

BENCHMARK_DEFINE_F(Writes, RecordsFill)(benchmark::State& state) {
  for (auto _ : state) {
    Fill(memory());
  }
}
BENCHMARK_REGISTER_F(Writes, RecordsFill)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(Writes, RecordsFillRecorded)(benchmark::State& state) {
  vellmora::ChangeHistory& history = Recording();
  for (auto _ : state) {
    history.BeginAction();
    Fill(memory());
    history.EndAction({});
  }
}
BENCHMARK_REGISTER_F(Writes, RecordsFillRecorded)->Unit(benchmark::kMicrosecond);

// Undo and redo of the fill: one gathered read of its 1344 words each, then its writes.
BENCHMARK_DEFINE_F(Writes, RecordsFillUndoRedo)(benchmark::State& state) {
  vellmora::ChangeHistory& history = Recording();
  history.BeginAction();
  Fill(memory());
  history.EndAction({});
  for (auto _ : state) {
    if (!history.Undo() || !history.Redo()) {
      state.SkipWithError(history.status().toUtf8().constData());
      break;
    }
  }
}
BENCHMARK_REGISTER_F(Writes, RecordsFillUndoRedo)->Unit(benchmark::kMicrosecond);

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
