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
#include <fstream>
#include <istream>

extern char** environ;

namespace vellmora::test {

namespace {

std::vector<std::string> WineEnvironment(const std::string& prefix) {
  return {"WINEPREFIX=" + prefix, "WINEDEBUG=-all",
          // No offer to download Mono or Gecko into the prefix.
          "WINEDLLOVERRIDES=mscoree,mshtml="};
}

// `candidate` as an executable file: an absolute path as it is, a name looked up in the
// directories of `search_path`; empty when there is none.
std::string FindProgram(const std::string& candidate, const std::string& search_path) {
  if (candidate.find('/') != std::string::npos) {
    return ::access(candidate.c_str(), X_OK) == 0 ? candidate : std::string();
  }
  for (std::size_t start = 0; start <= search_path.size();) {
    const std::size_t end = std::min(search_path.find(':', start), search_path.size());
    const std::filesystem::path file =
        std::filesystem::path(search_path.substr(start, end - start)) / candidate;
    if (end > start && ::access(file.c_str(), X_OK) == 0) {
      return file;
    }
    start = end + 1;
  }
  return {};
}

std::string SearchPath() {
  const char* path = std::getenv("PATH");
  return path ? path : "/usr/bin:/bin";
}

std::string FindProgram(const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates) {
    std::string found = FindProgram(candidate, SearchPath());
    if (!found.empty()) {
      return found;
    }
  }
  return {};
}

// The ELF program a loader path leads to, and its word size (0: none).
struct LoaderProgram {
  std::string path;
  int word_size = 0;
};

// The value of a shell assignment `name=value` at the start of a line, unquoted; empty if none.
std::string ScriptAssignment(std::istream& script, const std::string& name) {
  script.clear();
  script.seekg(0);
  std::string line;
  while (std::getline(script, line)) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, name.size() + 1, name + "=") != 0) {
      continue;
    }
    std::string value = line.substr(start + name.size() + 1);
    value = value.substr(0, value.find_first_of(" \t;#"));
    std::erase_if(value, [](char c) { return c == '"' || c == '\''; });
    return value;
  }
  return {};
}

LoaderProgram ResolveLoader(const std::string& path, int depth = 0) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(path, error);
  if (error || depth > 4 || ::access(file.c_str(), X_OK) != 0) {
    return {};
  }
  std::ifstream in(file, std::ios::binary);
  char head[5] = {};
  in.read(head, sizeof head);
  if (in.gcount() == sizeof head && std::memcmp(head,
                                                "\x7f"
                                                "ELF",
                                                4) == 0) {
    const int size = head[4] == 1 ? 32 : head[4] == 2 ? 64 : 0;
    return {file, size};
  }
  if (in.gcount() >= 2 && head[0] == '#' && head[1] == '!') {
    // Debian's /usr/bin/wine runs wine32's loader when it is installed, else wine64's.
    const std::string wine32 = ScriptAssignment(in, "wine32");
    if (!wine32.empty() && ::access(wine32.c_str(), X_OK) == 0) {
      return ResolveLoader(wine32, depth + 1);
    }
    const std::string wine64 = ScriptAssignment(in, "wine64");
    if (!wine64.empty()) {
      return ResolveLoader(wine64, depth + 1);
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
  // Debian's wine32 puts its loader at /usr/lib/wine/wine; `wine` on PATH is the 64-bit one
  // when wine32 is missing, and is taken only when it leads to a 32-bit program.
  const std::string loader32 = FindWine32Loader({"/usr/lib/wine/wine", "wine"}, SearchPath());
  std::string loader64 = FindProgram({"/usr/lib/wine/wine64", "wine64"});
  if (!loader64.empty() && LoaderWordSize(loader64) != 64) {
    loader64.clear();
  }
  wine.prefix_loader = loader64.empty() ? loader32 : loader64;
  if (wine.prefix_loader.empty()) {
    wine.missing =
        "Wine is not installed (Debian: wine, wine32, wine64): the Wine tests did not run";
    return wine;
  }
  // A prefix the fixture (wine.prefix) did not make, Wine makes itself at the first game.
  // The 32-bit loader answers --version when this kernel runs 32-bit code.
  std::string answer;
  if (loader32.empty()) {
    wine.missing32 = "wine32 is not installed (Debian: wine32:i386)";
  } else if (!std::filesystem::exists(VELLMORA_SIM_EXE32)) {
    wine.missing32 = "the 32-bit stand-in was not built (Debian: g++-mingw-w64-i686)";
  } else if (Run({loader32, "--version"}, {}, answer, std::chrono::seconds(20)) != 0) {
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == ' ')) {
      answer.pop_back();
    }
    wine.missing32 = "Wine's 32-bit loader cannot run here (" + answer + ")";
    if (answer.find(std::strerror(ENOEXEC)) != std::string::npos) {
      wine.missing32 += ": this kernel runs no 32-bit programs (IA-32 emulation is off)";
    }
  }
  if (wine.missing32.empty()) {
    wine.loader32 = loader32;
    wine.program32 = VELLMORA_SIM_EXE32;
    wine.loader = loader32;
    wine.program = VELLMORA_SIM_EXE32;
    wine.program_is_32_bit = true;
    return wine;
  }
  const std::string why = wine.missing32;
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

int LoaderWordSize(const std::string& path) {
  return ResolveLoader(path).word_size;
}

std::string FindWine32Loader(const std::vector<std::string>& candidates,
                             const std::string& search_path) {
  for (const std::string& candidate : candidates) {
    const std::string found = FindProgram(candidate, search_path);
    if (found.empty()) {
      continue;
    }
    const LoaderProgram program = ResolveLoader(found);
    if (program.word_size == 32) {
      return program.path;
    }
  }
  return {};
}

const WineRuntime& WineRuntime::Here() {
  static const WineRuntime runtime = Look();
  return runtime;
}

SimLaunch WineRuntime::Launch(std::vector<std::string> options) const {
  return LaunchWith(loader, program, std::move(options));
}

SimLaunch WineRuntime::Launch32(std::vector<std::string> options) const {
  return LaunchWith(loader32, program32, std::move(options));
}

SimLaunch WineRuntime::LaunchWith(const std::string& wine_loader,
                                  const std::string& windows_program,
                                  std::vector<std::string> options) const {
  SimLaunch launch;
  launch.executable = wine_loader;
  launch.arguments = {windows_program};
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
