// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/wine/WineRuntime.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace vellmora::test {

namespace {

std::vector<std::string> WineEnvironment(const std::string& prefix) {
  return {"WINEPREFIX=" + prefix, "WINEDEBUG=-all",
          // No offer to download Mono or Gecko into the prefix.
          "WINEDLLOVERRIDES=mscoree,mshtml="};
}

std::string FindProgram(const std::vector<std::string>& candidates) {
  const char* path = std::getenv("PATH");
  for (const std::string& candidate : candidates) {
    if (candidate.find('/') != std::string::npos) {
      if (::access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
      continue;
    }
    std::string directories = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= directories.size();) {
      const std::size_t end = std::min(directories.find(':', start), directories.size());
      const std::filesystem::path file =
          std::filesystem::path(directories.substr(start, end - start)) / candidate;
      if (end > start && ::access(file.c_str(), X_OK) == 0) {
        return file;
      }
      start = end + 1;
    }
  }
  return {};
}

// Runs a program with the environment's entries added, collecting its standard output and
// error (or dropping them, for a program that leaves a daemon holding them); kills it when it
// outlives `timeout`.
int Run(const std::vector<std::string>& command, const std::vector<std::string>& extra,
        std::string& output, std::chrono::seconds timeout, bool collect = true) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    environment.emplace_back(*entry);
  }
  environment.insert(environment.end(), extra.begin(), extra.end());
  std::vector<char*> envp;
  for (std::string& entry : environment) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);
  std::vector<std::string> arguments = command;
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);

  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    output = std::string("pipe2: ") + std::strerror(errno);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (collect) {
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    output = command[0] + ": " + std::strerror(spawned);
    return -1;
  }
  output.clear();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool timedOut = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd readable{pipe_fds[0], POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
      continue;
    }
    char buffer[1024];
    const ssize_t count = read(pipe_fds[0], buffer, sizeof buffer);
    if (count <= 0) {
      break;
    }
    output.append(buffer, static_cast<std::size_t>(count));
  }
  close(pipe_fds[0]);
  if (timedOut) {
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (timedOut) {
    output += "\n(killed after " + std::to_string(timeout.count()) + " s)";
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

WineRuntime Look() {
  WineRuntime wine;
  wine.prefix = VELLMORA_WINE_PREFIX;
  if (std::getenv("DISPLAY") == nullptr || *std::getenv("DISPLAY") == '\0') {
    wine.missing = "needs an X display (run under xvfb-run)";
    return wine;
  }
  const std::string loader32 = FindProgram({"/usr/lib/wine/wine", "wine"});
  const std::string loader64 = FindProgram({"/usr/lib/wine/wine64", "wine64"});
  wine.prefix_loader = loader64.empty() ? loader32 : loader64;
  if (wine.prefix_loader.empty()) {
    wine.missing =
        "Wine is not installed (Debian: wine, wine32, wine64): the Wine tests did not run";
    return wine;
  }
  // A prefix the fixture (wine.prefix) did not make, Wine makes itself at the first game.
  // The 32-bit loader answers --version when this kernel runs 32-bit code.
  std::string answer;
  const bool runs32 = !loader32.empty() && std::filesystem::exists(VELLMORA_SIM_EXE32) &&
                      Run({loader32, "--version"}, {}, answer, std::chrono::seconds(20)) == 0;
  if (runs32) {
    wine.loader = loader32;
    wine.program = VELLMORA_SIM_EXE32;
    wine.program_is_32_bit = true;
    return wine;
  }
  std::string why;
  if (loader32.empty()) {
    why = "wine32 is not installed";
  } else if (!std::filesystem::exists(VELLMORA_SIM_EXE32)) {
    why = "the 32-bit stand-in was not built (Debian: g++-mingw-w64-i686)";
  } else {
    why = "Wine's 32-bit loader cannot run here: " + answer;
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) {
      why.pop_back();
    }
  }
  if (loader64.empty() || !std::filesystem::exists(VELLMORA_SIM_EXE64)) {
    wine.missing = why + "; and no 64-bit stand-in or loader to run instead";
    return wine;
  }
  wine.loader = loader64;
  wine.program = VELLMORA_SIM_EXE64;
  wine.note = "NOTE: " + why +
              ". The tests run the 64-bit build of the same stand-in (same image layout at the "
              "game's addresses) with Wine's 64-bit loader; the 32-bit loader itself is untested "
              "here.";
  return wine;
}

}  // namespace

const WineRuntime& WineRuntime::Here() {
  static const WineRuntime runtime = Look();
  return runtime;
}

SimLaunch WineRuntime::Launch(std::vector<std::string> options) const {
  SimLaunch launch;
  launch.executable = loader;
  launch.arguments = {program};
  launch.arguments.insert(launch.arguments.end(), options.begin(), options.end());
  launch.environment = WineEnvironment(prefix);
  launch.with_errors = true;
  // A warm prefix starts a game in seconds; a cold machine's first start takes longer.
  launch.ready_timeout = std::chrono::seconds(60);
  return launch;
}

int WineRuntime::RunTool(const std::vector<std::string>& arguments, std::string& output,
                         std::chrono::seconds timeout) const {
  std::vector<std::string> command{prefix_loader};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment = WineEnvironment(prefix);
  // The prefix's tools need no window.
  environment.emplace_back("DISPLAY=");
  return Run(command, environment, output, timeout);
}

void WineRuntime::KeepServer() const {
  const std::string server = FindProgram({"wineserver", "/usr/lib/wine/wineserver64"});
  std::string output;
  // It goes to the background at once (keeping what it was given as output, so nothing is
  // collected); a second one sees the first and ends.
  Run({server, "-p"}, WineEnvironment(prefix), output, std::chrono::seconds(30), false);
}

void WineRuntime::EndServer() const {
  const std::string server = FindProgram({"wineserver", "/usr/lib/wine/wineserver64"});
  std::string output;
  Run({server, "-k"}, WineEnvironment(prefix), output, std::chrono::seconds(30));
  Run({server, "-w"}, WineEnvironment(prefix), output, std::chrono::seconds(60));
}

}  // namespace vellmora::test
