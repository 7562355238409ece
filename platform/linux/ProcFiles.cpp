// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/ProcFiles.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "platform/ProcessMemory.h"

namespace vellmora {

namespace {

// Turns text taken from /proc into address ranges, read rights and process names, and builds the
// paths of those files. The helpers work on views into the caller's text, and only a finished
// process name is copied into a string. A name comes from the exe link if that is usable, else
// from the first command line argument, else from comm.
constexpr std::string_view kDeletedSuffix = " (deleted)";
constexpr std::array<std::string_view, 4> kWineLoaders = {"wine", "wine64", "wine-preloader",
                                                          "wine64-preloader"};

std::string_view AfterLastSeparator(std::string_view path, std::string_view separators) {
  const size_t cut = path.find_last_of(separators);
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool IsWineLoader(std::string_view fileName) {
  for (std::string_view loader : kWineLoaders) {
    if (fileName == loader) {
      return true;
    }
  }
  return false;
}

std::string_view ExeNameOf(std::string_view exeLink) {
  // An executable replaced on disk while running reads as "/path/name (deleted)".
  if (exeLink.ends_with(kDeletedSuffix)) {
    // Dropped before the loader check, so "/usr/bin/wine64 (deleted)" still counts as wine64.
    exeLink.remove_suffix(kDeletedSuffix.size());
  }
  return AfterLastSeparator(exeLink, "/");
}

// Reads one hexadecimal number at the front of `text` and drops it from `text`.
std::optional<uint64_t> TakeHex(std::string_view& text) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // Overflow past 64 bits fails like missing digits, and `text` is then left untouched.
  if (error != std::errc() || end == text.data()) {
    return std::nullopt;
  }
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  return value;
}

}  // namespace

const char* FormatProcPath(std::span<char, 64> buffer, int32_t pid, std::string_view file) {
  constexpr std::string_view kProc = "/proc/";
  constexpr std::string_view kSelf = "self";
  char* out = buffer.data();
  char* const last = buffer.data() + buffer.size() - 1;  // room for the terminating NUL
  auto append = [&](std::string_view text) {
    // Text that does not fit is cut, never written past the buffer. The longest prefix, with an
    // 11-character pid, takes 18 of the 63 usable characters and leaves 45 for `file`.
    const size_t count = std::min(text.size(), static_cast<size_t>(last - out));
    std::memcpy(out, text.data(), count);
    out += count;
  };
  append(kProc);
  if (pid == kOwnProcess) {
    append(kSelf);
  } else {
    out = std::to_chars(out, last, pid).ptr;
  }
  append("/");
  append(file);
  *out = '\0';
  return buffer.data();
}

std::optional<AddressRange> ParseMapsRange(std::string_view line) {
  const std::optional<uint64_t> start = TakeHex(line);
  // For "00400000-00452000 r-xp" the view now starts at the dash.
  if (!start || line.empty() || line.front() != '-') {
    return std::nullopt;
  }
  line.remove_prefix(1);
  const std::optional<uint64_t> end = TakeHex(line);
  // Empty and reversed ranges are refused, so end - start is never zero and cannot wrap. The end
  // must be followed by a space or the end of the line: "00452000x" is malformed.
  if (!end || *end <= *start || (!line.empty() && line.front() != ' ')) {
    return std::nullopt;
  }
  return AddressRange{*start, *end};
}

bool MapsLineReadable(std::string_view line) {
  const size_t rights = line.find(' ');
  return rights != std::string_view::npos && rights + 1 < line.size() && line[rights + 1] == 'r';
}

bool NamedByCommandLine(std::string_view exeLink) {
  const std::string_view exeName = ExeNameOf(exeLink);
  return exeName.empty() || IsWineLoader(exeName);
}

std::string ExecutableNameFromProcess(std::string_view exeLink, std::string_view cmdline,
                                      std::string_view comm) {
  if (!NamedByCommandLine(exeLink)) {
    return std::string(ExeNameOf(exeLink));
  }
  // The loader puts the Windows path of the program ("C:\\Games\\game.exe")
  // into its first argument.
  const std::string_view firstArgument = cmdline.substr(0, cmdline.find('\0'));
  // Both separators count, since the argument may be a Windows or a Unix path.
  const std::string_view argumentName = AfterLastSeparator(firstArgument, "/\\");
  // An empty command line, or a first argument ending in a separator, falls through to comm.
  if (!argumentName.empty()) {
    return std::string(argumentName);
  }
  if (comm.ends_with('\n')) {
    comm.remove_suffix(1);
  }
  return std::string(comm);
}

}  // namespace vellmora
