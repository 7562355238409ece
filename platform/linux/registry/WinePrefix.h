// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a Windows program under Wine keeps its registry, and how it names the folders of
// this machine.
namespace vellmora::wine {

// The prefix a program uses: its own WINEPREFIX (`processPrefix`, from its environment),
// else ours (`ownPrefix`), else ~/.wine.
std::string ChoosePrefix(const std::optional<std::string>& processPrefix, const char* ownPrefix,
                         const char* home);

// The whole content of a file; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// The value of `name` in a NUL-separated environment block (/proc/P/environ).
std::optional<std::string> EnvironmentValue(std::string_view environ, std::string_view name);

// `localFolder` as a program of the prefix names it, through the prefix's drive links
// (dosdevices/c: -> ../drive_c, z: -> /): the drive whose folder holds it most closely
// wins, so a folder under drive_c is "C:\\...", any other "Z:\\...". Without a trailing
// separator ("C:" for a drive's root); empty when no drive reaches it.
std::string WindowsPath(const std::string& prefix, const std::string& localFolder);

// True while a Wine server runs for the prefix: the server holds a lock on the file "lock" in
// its folder while it lives. The folder is /tmp/.wine-<uid>/server-<device>-<inode> of the
// prefix's folder; Debian's Wine puts it under a folder of its own instead, named by the
// prefix's file "wineserver" (/tmp/wine-XXXXXX/server-<device>-<inode>).
bool ServerRuns(const std::string& prefix, const std::string& tmpDir = "/tmp");
// The folders a server of the prefix may use, as the prefix is now; none when it does not
// exist. Wine's own form first.
std::vector<std::string> ServerDirectories(const std::string& prefix,
                                           const std::string& tmpDir = "/tmp");

// Replaces `path` with `text` in one step (a temporary file beside it, renamed over it), with
// the file's permissions kept. False, with the file untouched, when it cannot be written.
bool ReplaceFile(const std::string& path, std::string_view text);

}  // namespace vellmora::wine
