// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Starts vellmora-sim, the stand-in for the game, for end-to-end tests and waits until its
// memory is laid out (and, with a window, the window is on screen).

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vellmora::test {

struct SimLaunch {
  // Without a window or display: only the game's memory and its clock.
  bool headless = false;
  // More command-line arguments, for example {"--battle"} or {"--version-text", "QRX7A v1.1"}.
  std::vector<std::string> arguments;
  // More environment entries "NAME=value"; they replace inherited ones of the same name.
  std::vector<std::string> environment;
  std::chrono::milliseconds ready_timeout{10000};
  // The stand-in built with this tree unless set (for the Windows stand-in: Wine's loader,
  // with the program as the first argument).
  std::string executable;
  // Its standard error goes into output() too (Wine's own messages when Wine cannot start).
  bool with_errors = false;
};

class SimProcess {
 public:
  SimProcess() = default;
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;
  // Kills and reaps a stand-in that still runs.
  ~SimProcess();

  // The vellmora-sim built with this tree.
  static std::string DefaultExecutable();

  // Starts the stand-in and waits for its "vellmora-sim ready pid=N" line (or "vellmora-sim
  // ready" from the Windows stand-in, which cannot know its Linux pid). False when it did not
  // come in time or the stand-in exited first (then it is reaped and exit_code() tells why);
  // error() describes the failure. A stand-in started before is killed first. The stand-in is
  // killed when the thread that started it ends, so that no stand-in outlives a crashed test:
  // start it from the thread that owns this object (the test's own thread).
  bool Start(const SimLaunch& launch = {});

  // The stand-in's process id; -1 before Start() or after it ended.
  pid_t pid() const { return pid_; }
  // True while it runs; reaps it when it has ended.
  bool running();
  // SIGKILL, then reaps it.
  void Kill();
  // Sends `signal` and waits up to `timeout` for the stand-in to end. Returns its exit status
  // when it exited, nothing when a signal ended it or it outlived the timeout (then it is
  // killed).
  std::optional<int> Terminate(int signal = SIGTERM,
                               std::chrono::milliseconds timeout = std::chrono::seconds(5));

  // The exit status of the last stand-in that ended by exiting.
  std::optional<int> exit_code() const { return exit_code_; }
  // What the stand-in wrote to its standard output.
  const std::string& output() const { return output_; }
  const std::string& error() const { return error_; }

 private:
  bool WaitForReady(std::chrono::milliseconds timeout);
  // Waits up to `timeout` for the stand-in to end and reaps it; false when it still runs.
  bool WaitForExit(std::chrono::milliseconds timeout);
  void Reaped(int status);

  pid_t pid_ = -1;
  int stdout_fd_ = -1;
  std::optional<int> exit_code_;
  std::string output_;
  std::string error_;
};

}  // namespace vellmora::test
