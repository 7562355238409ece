// SPDX-License-Identifier: GPL-3.0-or-later
// Which Wine prefix a running program uses, as this machine reaches it, and whether a Wine
// server of a prefix runs: against a process table laid out in a temporary folder as /proc
// lays it out.

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/linux/registry/WineProcesses.h"
#include "tests/misc/FakeProcTable.h"

namespace vellmora {
namespace {

namespace fs = std::filesystem;
using test::Environment;
using test::FakeProcTable;

// The home comes from the user database and not from HOME, since it is compared with a process
// whose environment names no HOME. It works as the expected value because the test's own user
// creates the fake process folders and so owns them. A user without an entry gives an empty
// string.
std::string OwnHome() {
  const passwd* user = getpwuid(getuid());
  return user && user->pw_dir ? user->pw_dir : "";
}

TEST(WineProcessesTest, APrefixIsNamedByWineprefixElseByTheHome) {
  FakeProcTable proc;
  proc.Add(10, "game.exe", Environment({"HOME=/home/a", "WINEPREFIX=/games/pfx", "X=1"}));
  proc.Add(11, "game.exe", Environment({"PATH=/bin", "HOME=/home/b"}));
  // An empty WINEPREFIX counts as unset, and with no HOME beside it both names fail, which leads
  // to the owner's home.
  proc.Add(12, "game.exe", Environment({"WINEPREFIX=", "PATH=/bin"}));
  proc.Add(13, "game.exe", std::nullopt);
  EXPECT_EQ(wine::PrefixNamedBy(proc.procDir(), 10), "/games/pfx");
  EXPECT_EQ(wine::PrefixNamedBy(proc.procDir(), 11), "/home/b/.wine");
  // Neither: the home of the user the process runs as (the owner of its folder).
  EXPECT_EQ(wine::PrefixNamedBy(proc.procDir(), 12), OwnHome() + "/.wine");
  // An environment that cannot be read gives no answer, not the owner's home as for 12: it might
  // hold a WINEPREFIX that nobody can see.
  EXPECT_EQ(wine::PrefixNamedBy(proc.procDir(), 13), std::nullopt);
  EXPECT_EQ(wine::PrefixNamedBy(proc.procDir(), 14), std::nullopt);  // no such process
}

TEST(WineProcessesTest, MountsTranslateASandboxedPathToOurs) {
  // Lines as in /proc/<pid>/mountinfo: the third field is the device, the fourth the folder of
  // that device which is shown, the fifth where it is shown. A space in a path is written as octal
  // 040.
  const std::string ours =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
      "40 22 0:5 / /dev rw - devtmpfs udev rw\n"
      "61 22 8:17 / /mnt/games\\040two rw - ext4 /dev/vdb1 rw\n";
  // A path loses the mount point it lies under, gains that mount's folder, and is then looked up
  // in our mount of the same device. So /run/host/games/compatdata/7/pfx is
  // /library/compatdata/7/pfx on 8:17, which we show under /mnt/games two. The deepest mount is
  // listed first in the Flatpak case and last in the /data case, so the order of lines cannot
  // decide.
  const struct {
    const char* name;
    std::string theirs;
    std::string path;
    std::optional<std::string> expected;
  } cases[] = {
      {"the same mounts", ours, "/home/u/.wine", "/home/u/.wine"},
      {"a home of the sandbox's own (Flatpak)",
       "300 299 8:1 /home/u/.var/app/com.valvesoftware.Steam /home/u rw - ext4 /dev/vda1 rw\n"
       "301 299 0:60 / / rw - tmpfs tmpfs rw\n",
       "/home/u/.local/share/Steam/steamapps/compatdata/7/pfx",
       "/home/u/.var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/7/pfx"},
      {"a second disk shown elsewhere, its name escaped",
       "500 1 8:17 /library /run/host/games rw - ext4 /dev/vdb1 rw\n",
       "/run/host/games/compatdata/7/pfx", "/mnt/games two/library/compatdata/7/pfx"},
      {"the deepest of their mounts decides",
       "600 1 8:1 / / rw - ext4 /dev/vda1 rw\n"
       "601 600 8:17 / /data rw - ext4 /dev/vdb1 rw\n",
       "/data/pfx", "/mnt/games two/pfx"},
      {"a file system we do not show", "700 1 0:77 / /sandbox rw - tmpfs tmpfs rw\n",
       "/sandbox/pfx", std::nullopt},
      {"a path no mount of theirs shows", "800 1 8:1 / /opt rw - ext4 /dev/vda1 rw\n",
       "/home/u/.wine", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wine::TranslateThroughMounts(c.theirs, ours, c.path), c.expected);
  }
}

// A translated path counts only if it is the same folder the process reaches through its own root.
// A symbolic link plays the part of the sandbox's mount, which would need privileges to make.
TEST(WineProcessesTest, HostPathLeadsToTheFolderTheProcessSees) {
  FakeProcTable proc;
  const fs::path prefix = proc.scratch() / "host" / "pfx";
  fs::create_directories(prefix);
  // A sandbox that shows the machine's folder `host` as /home/player.
  const fs::path sandbox = proc.scratch() / "sandbox";
  fs::create_directories(sandbox / "home");
  fs::create_directory_symlink(proc.scratch() / "host", sandbox / "home" / "player");
  // Device 9:9 is shown whole at /, so the folder named in pid 21's mount line below is also its
  // path on our side.
  proc.SetMounts(0, "1 0 9:9 / / rw - ext4 /dev/x rw\n");

  proc.Add(20, "game.exe", Environment({}));  // sees the machine as we do
  EXPECT_EQ(wine::HostPath(proc.procDir(), 20, prefix.string()), prefix.string());

  proc.Add(21, "game.exe", Environment({}), sandbox, "mnt:[4026532000]");
  proc.SetMounts(21, "5 1 9:9 " + (proc.scratch() / "host").string() + " /home/player rw - x\n");
  EXPECT_EQ(wine::HostPath(proc.procDir(), 21, "/home/player/pfx"), prefix.string());
  // A translation that lands on another folder is not taken.
  fs::create_directories(proc.scratch() / "other" / "pfx");
  // Both folders exist, so only their being different can refuse this: the mounts now lead to
  // other/pfx, while the link in the sandbox still leads to host/pfx.
  proc.SetMounts(21, "5 1 9:9 " + (proc.scratch() / "other").string() + " /home/player rw - x\n");
  EXPECT_EQ(wine::HostPath(proc.procDir(), 21, "/home/player/pfx"), std::nullopt);

  // A folder not to be seen through the process: ours only when it sees the machine as we do.
  EXPECT_EQ(wine::HostPath(proc.procDir(), 20, "/no/such/pfx"), "/no/such/pfx");
  EXPECT_EQ(wine::HostPath(proc.procDir(), 21, "/no/such/pfx"), std::nullopt);
}

TEST(WineProcessesTest, FindsAServerOfThePrefixWhereverItRuns) {
  struct Server {
    std::string comm;
    std::optional<std::string> prefix;  // none: its environment cannot be read
    bool sandboxed = false;
    // The state letter as /proc gives it: S is sleeping, Z has ended but still waits for its
    // parent.
    char state = 'S';
  };
  const struct {
    const char* name;
    std::vector<Server> servers;
    bool found;
    // Set when a live server could not be read and none was found for the prefix. In the last case
    // the unreadable server comes first, so the search must go on past it, and the match then
    // clears the doubt.
    bool unknown;
  } cases[] = {
      {"no server", {{"game.exe", "PFX"}}, false, false},
      {"Proton's server", {{"wineserver", "PFX"}}, true, false},
      {"Debian's server", {{"wineserver64", "PFX"}}, true, false},
      {"a server in a sandbox", {{"wineserver", "/home/player/pfx", true}}, true, false},
      {"a server of another prefix", {{"wineserver", "/elsewhere"}}, false, false},
      {"a server that cannot be read", {{"wineserver", std::nullopt}}, false, true},
      {"a server that has ended, not reaped yet",
       {{"wineserver", std::nullopt, false, 'Z'}},
       false,
       false},
      {"the prefix's server among others",
       {{"wineserver", std::nullopt}, {"wineserver32", "PFX"}},
       true,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new table for each case, so that no server of an earlier case is found.
    FakeProcTable proc;
    const fs::path prefix = proc.scratch() / "host" / "pfx";
    fs::create_directories(prefix);
    const fs::path sandbox = proc.scratch() / "sandbox";
    fs::create_directories(sandbox / "home");
    fs::create_directory_symlink(proc.scratch() / "host", sandbox / "home" / "player");
    int pid = 100;
    for (const Server& server : c.servers) {
      std::optional<std::string> environ;
      // PFX stands for the scratch prefix, whose path is known only at run time. Without a prefix
      // the environment stays unset, which makes it unreadable and not merely empty.
      if (server.prefix) {
        environ = Environment(
            {"WINEPREFIX=" + (*server.prefix == "PFX" ? prefix.string() : *server.prefix)});
      }
      proc.Add(pid++, server.comm, environ, server.sandboxed ? sandbox : fs::path("/"),
               "mnt:[4026531841]", server.state);
    }
    const wine::ServerSearch search = wine::FindServer(proc.procDir(), prefix.string());
    EXPECT_EQ(search.found, c.found);
    EXPECT_EQ(!search.unknown.empty(), c.unknown) << search.unknown;
  }
}

}  // namespace
}  // namespace vellmora
