// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/SimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace vellmora::test {

namespace {

using Clock = std::chrono::steady_clock;

// The Linux host names its pid; the Windows host knows only Wine's Windows pid and names none.
constexpr std::string_view kReadyLine = "vellmora-sim ready";
constexpr std::string_view kReadyPrefix = "vellmora-sim ready pid=";

// The inherited environment with `extra` entries replacing those of the same name.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
  auto name_of = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view inherited(*entry);
    bool replaced = false;
    for (const std::string& added : extra) {
      replaced = replaced || name_of(added) == name_of(inherited);
    }
    if (!replaced) {
      entries.emplace_back(inherited);
    }
  }
  entries.insert(entries.end(), extra.begin(), extra.end());
  return entries;
}

std::vector<char*> PointerList(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void ExecChild(pid_t parent, int stdout_fd, bool with_errors, const char* path,
                            char* const* argv, char* const* envp) {
  // Take the stand-in down with the test when the test dies, so no stand-in outlives a crash.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) {
    _exit(127);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (dup2(stdout_fd, STDOUT_FILENO) < 0 || (with_errors && dup2(stdout_fd, STDERR_FILENO) < 0)) {
    _exit(127);
  }
  execve(path, argv, envp);
  constexpr char kMessage[] = "exec of vellmora-sim failed\n";
  [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, kMessage, sizeof(kMessage) - 1);
  _exit(127);
}

}  // namespace

std::string SimProcess::DefaultExecutable() {
  return VELLMORA_SIM_PATH;
}

SimProcess::~SimProcess() {
  Kill();
}

bool SimProcess::Start(const SimLaunch& launch) {
  Kill();
  exit_code_.reset();
  output_.clear();
  error_.clear();

  std::vector<std::string> arguments{launch.executable.empty() ? DefaultExecutable()
                                                               : launch.executable};
  if (launch.headless) {
    arguments.emplace_back("--headless");
  }
  arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
  std::vector<std::string> environment = ChildEnvironment(launch.environment);
  const std::vector<char*> argv = PointerList(arguments);
  const std::vector<char*> envp = PointerList(environment);

  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    error_ = std::string("pipe2: ") + std::strerror(errno);
    return false;
  }
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    ExecChild(parent, pipe_fds[1], launch.with_errors, argv[0], argv.data(), envp.data());
  }
  const int fork_errno = errno;
  close(pipe_fds[1]);
  if (child < 0) {
    close(pipe_fds[0]);
    error_ = std::string("fork: ") + std::strerror(fork_errno);
    return false;
  }
  pid_ = child;
  stdout_fd_ = pipe_fds[0];
  return WaitForReady(launch.ready_timeout);
}

bool SimProcess::WaitForReady(std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    for (std::size_t line_start = 0, line_end;
         (line_end = output_.find('\n', line_start)) != std::string::npos;
         line_start = line_end + 1) {
      const std::string_view line =
          std::string_view(output_).substr(line_start, line_end - line_start);
      if (line == kReadyLine) {
        return true;
      }
      if (line.starts_with(kReadyPrefix)) {
        const std::string announced_pid(line.substr(kReadyPrefix.size()));
        if (announced_pid != std::to_string(pid_)) {
          error_ =
              "the stand-in announced pid " + announced_pid + " but is " + std::to_string(pid_);
          Kill();
          return false;
        }
        return true;
      }
    }

    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      error_ =
          "no ready line within " + std::to_string(timeout.count()) + " ms; output: " + output_;
      Kill();
      return false;
    }
    pollfd readable{stdout_fd_, POLLIN, 0};
    const int polled = poll(&readable, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno != EINTR) {
      error_ = std::string("poll: ") + std::strerror(errno);
      Kill();
      return false;
    }
    if (polled <= 0) {
      continue;
    }
    char buffer[512];
    const ssize_t count = read(stdout_fd_, buffer, sizeof(buffer));
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      // Its standard output closed: it exited (or is exiting) without being ready.
      if (!WaitForExit(std::chrono::seconds(5))) {
        Kill();
      }
      error_ = "the stand-in ended before it was ready";
      if (exit_code_) {
        error_ += " (exit status " + std::to_string(*exit_code_) + ")";
      }
      error_ += "; output: " + output_;
      return false;
    }
    output_.append(buffer, static_cast<std::size_t>(count));
  }
}

void SimProcess::Reaped(int status) {
  if (WIFEXITED(status)) {
    exit_code_ = WEXITSTATUS(status);
  }
  pid_ = -1;
  if (stdout_fd_ >= 0) {
    close(stdout_fd_);
    stdout_fd_ = -1;
  }
}

bool SimProcess::running() {
  if (pid_ <= 0) {
    return false;
  }
  int status = 0;
  const pid_t reaped = waitpid(pid_, &status, WNOHANG);
  if (reaped == pid_) {
    Reaped(status);
    return false;
  }
  return reaped == 0;
}

bool SimProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  while (running()) {
    if (Clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void SimProcess::Kill() {
  if (pid_ <= 0) {
    return;
  }
  kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  Reaped(status);
}

std::optional<int> SimProcess::Terminate(int signal, std::chrono::milliseconds timeout) {
  if (pid_ <= 0) {
    return std::nullopt;
  }
  exit_code_.reset();
  kill(pid_, signal);
  if (!WaitForExit(timeout)) {
    Kill();
    return std::nullopt;
  }
  return exit_code_;
}

}  // namespace vellmora::test
