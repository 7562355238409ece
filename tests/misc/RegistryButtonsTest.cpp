// SPDX-License-Identifier: GPL-3.0-or-later
// The registry buttons on Linux: each one against the registry file of a temporary Wine prefix
// (the prefix chosen by WINEPREFIX), read back with the file format's own reader.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/sounds/SoundClips.h"
#include "misc/RegistryGroup.h"
#include "platform/linux/registry/LinuxRegistry.h"
#include "platform/linux/registry/RegistryFile.h"
#include "platform/linux/registry/WinePrefix.h"
#include "program/MainWindow.h"
#include "tests/fixtures/FakeGame.h"
#include "tests/fixtures/FakePlatform.h"
#include "tests/fixtures/WholeWindow.h"
#include "tests/misc/FakeProcTable.h"

namespace vellmora {

namespace {

namespace fs = std::filesystem;

const std::string kOtherKeys =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\Machine\n"
    "\n"
    "#arch=win32\n"
    "\n"
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion] 1699990000\n"
    "#time=1da1742a53c8f00\n"
    "\"ProgramFilesDir\"=\"C:\\\\Program Files\"\n"
    "\"Data\"=hex:01,02,03,\\\n"
    "  04\n"
    "\n"
    "[Software\\\\norvanta\\\\QRX7] 1699990001\n"
    "#time=1da1742a53c8f01\n"
    "\"CDriver\"=\"D:\\\\Old\\\\\"\n"
    "\"Volume\"=dword:00000050\n"
    "\n"
    "[Software\\\\norvanta\\\\QRX7A] 1699990002\n"
    "#time=1da1742a53c8f02\n"
    "\"Installed\"=dword:00000001\n"
    "\n"
    "[Software\\\\norvanta\\\\QRX7A_TASK\\\\done] 1699990003\n"
    "#time=1da1742a53c8f03\n"
    "\"Count\"=dword:00000003\n";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A Wine prefix in a temporary folder: its system.reg, drive_c and the two drive links.
struct Prefix {
  QTemporaryDir root;
  fs::path path = fs::path(root.path().toStdString()) / "prefix";
  fs::path hive = path / "system.reg";

  explicit Prefix(const std::string& hiveText) {
    fs::create_directories(path / "drive_c" / "Games" / "Vellmora");
    fs::create_directories(path / "dosdevices");
    fs::create_directory_symlink("../drive_c", path / "dosdevices" / "c:");
    fs::create_directory_symlink("/", path / "dosdevices" / "z:");
    WriteFile(hive, hiveText);
    qputenv("WINEPREFIX", QByteArray::fromStdString(path.string()));
  }
  RegistryFile Hive() const {
    auto file = RegistryFile::Parse(ReadFile(hive));
    return file ? *file : RegistryFile::Empty(false);
  }
};

// The window on the fake platform but with the registry of this machine's Wine prefixes.
// `procDir` is where the running processes are listed.
struct Harness {
  explicit Harness(const std::string& procDir = "/proc")
      : context(WithLinuxRegistry(fakes.Create(), procDir)) {
    window.findChild<RegistryGroup*>()->SetMessageFunction(
        [this](QWidget*, const QString& title, const QString&) { messages << title; });
  }

  test::FakePlatform fakes;
  AppContext context;
  test::WholeWindow window{context};
  QStringList messages;

  static Platform WithLinuxRegistry(Platform platform, const std::string& procDir) {
    platform.registry = std::make_unique<LinuxRegistry>(ServerTmpDir().toStdString(), procDir);
    return platform;
  }
  // Where this test's Wine servers keep their folders: a place of its own.
  static QString ServerTmpDir() {
    static QTemporaryDir dir;
    return dir.path();
  }
  void Click(int button) {
    window.findChild<QPushButton*>(QStringLiteral("超级按钮%1").arg(button))->click();
  }
  int onSounds() const { return fakes.sound->PlayCount(OnSoundClip()); }
};

// Holds the lock a Wine server holds on its prefix while it runs, from a child process.
class FakeWineServer {
 public:
  explicit FakeWineServer(const fs::path& directory) {
    fs::create_directories(directory);
    int ready[2];
    if (pipe(ready) != 0) {
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = open((directory / "lock").c_str(), O_CREAT | O_WRONLY, 0600);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      fcntl(fd, F_SETLK, &lock);
      const char byte = 1;
      [[maybe_unused]] ssize_t n = write(ready[1], &byte, 1);
      pause();
      _exit(0);
    }
    char byte = 0;
    close(ready[1]);
    [[maybe_unused]] ssize_t n = read(ready[0], &byte, 1);
    close(ready[0]);
  }
  ~FakeWineServer() { Stop(); }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
};

// A process id that is certainly free: a child that has exited and been reaped.
pid_t ReapedPid() {
  const pid_t child = fork();
  if (child == 0) {
    _exit(0);
  }
  waitpid(child, nullptr, 0);
  return child;
}

}  // namespace

class RegistryButtonsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QDir::setCurrent(QStringLiteral("/"));
    fakeHome_.reset(new QTemporaryDir);
    qputenv("HOME", fakeHome_->path().toUtf8());  // no prefix at ~/.wine
  }

  // The buttons change the prefix of the game attached last, also after it quit and its
  // process id went to another program; before any game, the tool's own prefix.
  void theGamesPrefixOutlivesTheGame() {
    Prefix games(kOtherKeys);
    Prefix ours(kOtherKeys);  // the tool's WINEPREFIX
    test::FakeProcTable proc;
    const int32_t pid = test::FakeGame::kPid;
    proc.Add(pid, "qrx7a.exe", test::Environment({"WINEPREFIX=" + games.path.string()}));
    Harness h(proc.procDir());
    const auto place = [&h] {
      return h.window.findChild<QLabel*>(QStringLiteral("注册表位置"))->text();
    };
    const auto movies = [](const Prefix& prefix) {
      return prefix.Hive().Value("SOFTWARE\\norvanta\\QRX7_MOVIE", "MOVIE_A");
    };

    h.Click(72);
    QCOMPARE(movies(ours), RegistryValue::Dword(0xFFFFFFFF));
    QVERIFY(!movies(games));
    QVERIFY(place().contains(QString::fromStdString(ours.path.string())));

    test::FakeGame game(*h.fakes.memory, *h.fakes.desktop);
    game.Start();
    emit h.window.attachTimer().ticked();
    game.Stop();
    proc.Remove(pid);
    emit h.window.attachTimer().ticked();
    proc.Add(pid, "other", test::Environment({"WINEPREFIX=" + ours.path.string()}));
    emit h.window.attachTimer().ticked();

    h.Click(73);
    QCOMPARE(movies(games), RegistryValue::Dword(0));
    QCOMPARE(movies(ours), RegistryValue::Dword(0xFFFFFFFF));
    QVERIFY(place().contains(QString::fromStdString(games.path.string())));
    QVERIFY(h.messages.isEmpty());
  }

  // A Wine server that a sandbox hides from /tmp is found among the processes; one whose
  // prefix cannot be told stops the buttons too, and the player is told why.
  void aServerAmongTheProcessesHoldsTheHive() {
    Prefix prefix(kOtherKeys);
    test::FakeProcTable proc;
    proc.Add(700, "wineserver", test::Environment({"WINEPREFIX=" + prefix.path.string()}));
    Harness h(proc.procDir());
    h.Click(72);
    QCOMPARE(ReadFile(prefix.hive), kOtherKeys);
    proc.Remove(700);
    proc.Add(701, "wineserver64", std::nullopt);
    h.Click(72);
    QCOMPARE(ReadFile(prefix.hive), kOtherKeys);
    QCOMPARE(h.messages, QStringList(2, QStringLiteral("注意")));
    proc.Remove(701);
    h.Click(72);
    QCOMPARE(prefix.Hive().Value("SOFTWARE\\norvanta\\QRX7_MOVIE", "MOVIE_A"),
             RegistryValue::Dword(0xFFFFFFFF));
    QCOMPARE(h.messages.size(), 2);
  }

  // A fresh hive gets the path value and the movie switches; the deletions take them again.
  void everyButtonOnAFreshHive() {
    Prefix prefix(RegistryFile::Empty(false).Text());
    const fs::path tool = prefix.path / "drive_c" / "Games" / "Vellmora";
    QDir::setCurrent(QString::fromStdString(tool.string()));
    Harness h;

    h.Click(49);  // Vellmora注册表恢复
    QCOMPARE(prefix.Hive().Value("SOFTWARE\\norvanta\\qrx7", "CDriver"),
             RegistryValue::String("C:\\Games\\Vellmora\\BaseData\\"));
    h.Click(70);  // Orrindel注册表恢复
    QCOMPARE(prefix.Hive().Value("SOFTWARE\\norvanta\\qrx7", "CDriver"),
             RegistryValue::String("C:\\Games\\Vellmora\\"));
    h.Click(72);
    QCOMPARE(prefix.Hive().Value("SOFTWARE\\norvanta\\QRX7_MOVIE", "MOVIE_A"),
             RegistryValue::Dword(0xFFFFFFFF));
    h.Click(73);
    QCOMPARE(prefix.Hive().Value("SOFTWARE\\norvanta\\QRX7_MOVIE", "MOVIE_A"),
             RegistryValue::Dword(0));
    h.Click(71);  // nothing of Vellmora's there: nothing changes
    QVERIFY(prefix.Hive().HasKey("SOFTWARE\\norvanta\\qrx7"));
    h.Click(67);
    QVERIFY(!prefix.Hive().HasKey("SOFTWARE\\norvanta\\qrx7"));
    QVERIFY(!prefix.Hive().HasKey("SOFTWARE\\norvanta\\QRX7_MOVIE"));
    // What is left is the empty key the two lived in, as Windows leaves it.
    const std::string text = prefix.Hive().Text();
    QVERIFY(text.starts_with(RegistryFile::Empty(false).Text()));
    QCOMPARE(std::count(text.begin(), text.end(), '['), 1);
    QVERIFY(prefix.Hive().HasKey("SOFTWARE\\norvanta"));
    QCOMPARE(h.onSounds(), 6);
    QVERIFY(h.messages.isEmpty());
  }

  // A hive with other keys: they stay byte for byte; the key stored as "QRX7" is the one the
  // lower-case path names; a key with a subkey stays.
  void existingHiveKeepsEverythingElse() {
    Prefix prefix(kOtherKeys);
    QDir::setCurrent(QStringLiteral("/tmp"));
    Harness h;
    h.Click(49);
    h.Click(72);
    h.Click(71);

    const std::string text = ReadFile(prefix.hive);
    const std::string untouched = kOtherKeys.substr(0, kOtherKeys.find("\n[Software\\\\norvanta"));
    QVERIFY(text.starts_with(untouched));
    QVERIFY(text.find("[Software\\\\norvanta\\\\qrx7]") == std::string::npos);
    QVERIFY(text.find("[Software\\\\norvanta\\\\QRX7] 1699990001\n#time=1da1742a53c8f01\n"
                      "\"CDriver\"=\"Z:\\\\tmp\\\\BaseData\\\\\"\n\"Volume\"=dword:00000050\n") !=
            std::string::npos);
    const RegistryFile hive = prefix.Hive();
    QVERIFY(!hive.HasKey("Software\\norvanta\\QRX7A"));
    QVERIFY(hive.HasKey("Software\\norvanta\\QRX7A_TASK\\done"));
    QCOMPARE(hive.Value("Software\\norvanta\\QRX7_MOVIE", "MOVIE_A"),
             RegistryValue::Dword(0xFFFFFFFF));
  }

  // In a 64-bit prefix the game, a 32-bit program, reads HKLM\Software under Wow6432Node.
  void win64PrefixUsesTheGamesView() {
    Prefix prefix(RegistryFile::Empty(true).Text());
    QDir::setCurrent(QStringLiteral("/tmp"));
    Harness h;
    h.Click(70);
    h.Click(72);
    const RegistryFile hive = prefix.Hive();
    QCOMPARE(hive.Value("Software\\Wow6432Node\\norvanta\\qrx7", "CDriver"),
             RegistryValue::String("Z:\\tmp\\"));
    QCOMPARE(hive.Value("Software\\Wow6432Node\\norvanta\\QRX7_MOVIE", "MOVIE_A"),
             RegistryValue::Dword(0xFFFFFFFF));
    QVERIFY(!hive.HasKey("Software\\norvanta\\qrx7"));
    h.Click(67);
    QVERIFY(!prefix.Hive().HasKey("Software\\Wow6432Node\\norvanta\\qrx7"));
  }

  void folderNamesThroughTheDriveLinks() {
    Prefix prefix(RegistryFile::Empty(false).Text());
    const std::string drive = (prefix.path / "drive_c").string();
    const struct {
      std::string folder;
      std::string expected;
    } cases[] = {
        {drive + "/Games/Vellmora", "C:\\Games\\Vellmora"},
        {drive, "C:"},
        {"/tmp", "Z:\\tmp"},
        {"/", "Z:"},
        {(prefix.path / "dosdevices" / "c:" / "Games").string(), "C:\\Games"},
        {"/no/such/folder", ""},
    };
    for (const auto& c : cases) {
      QCOMPARE(wine::WindowsPath(prefix.path.string(), c.folder), c.expected);
    }
    fs::remove(prefix.path / "dosdevices" / "z:");
    QCOMPARE(wine::WindowsPath(prefix.path.string(), "/tmp"), std::string());
  }

  // Without a prefix, or with a hive the tool may not write, nothing changes; OnSound all the
  // same.
  void missingPrefixChangesNothing() {
    QTemporaryDir root;
    const fs::path missing = fs::path(root.path().toStdString()) / "no-prefix";
    qputenv("WINEPREFIX", QByteArray::fromStdString(missing.string()));
    Harness h;
    for (int button : {67, 71, 70, 49, 72, 73}) {
      h.Click(button);
    }
    QVERIFY(!fs::exists(missing));
    QCOMPARE(h.onSounds(), 6);
  }

  void unwritableHiveChangesNothing() {
    Prefix prefix(kOtherKeys);
    fs::permissions(prefix.hive, fs::perms::owner_read | fs::perms::group_read);
    // The superuser may write anything; the check runs as a user who may not.
    const pid_t child = fork();
    if (child == 0) {
      if (geteuid() == 0) {
        const uid_t nobody = 65534;
        if (chmod(prefix.path.parent_path().c_str(), 0755) != 0 ||
            chown(prefix.path.c_str(), nobody, nobody) != 0 ||
            chown(prefix.hive.c_str(), nobody, nobody) != 0 || setgid(nobody) != 0 ||
            setuid(nobody) != 0) {
          _exit(3);
        }
      }
      LinuxRegistry registry(Harness::ServerTmpDir().toStdString());
      const bool changed =
          registry.SetString(registry.DefaultHive(), "SOFTWARE\\norvanta\\qrx7", "CDriver", "x") ||
          registry.SetDword(registry.DefaultHive(), "SOFTWARE\\norvanta\\Q", "MOVIE_A", 1) ||
          registry.DeleteKey(registry.DefaultHive(), "SOFTWARE\\norvanta\\QRX7A");
      _exit(changed ? 1 : 0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(ReadFile(prefix.hive), kOtherKeys);
    QCOMPARE(QDir(QString::fromStdString(prefix.path.string())).entryList(QDir::Files),
             QStringList{QStringLiteral("system.reg")});
  }

  // While the prefix's Wine server runs, the buttons write nothing and say why: a server in
  // Wine's own folder, or in the folder Debian's Wine names in the prefix.
  void runningWineServerHoldsTheHive_data() {
    QTest::addColumn<bool>("debianFolder");
    QTest::newRow("wine's folder") << false;
    QTest::newRow("debian's folder") << true;
  }
  void runningWineServerHoldsTheHive() {
    QFETCH(bool, debianFolder);
    Prefix prefix(kOtherKeys);
    if (debianFolder) {
      WriteFile(prefix.path / "wineserver", "wine-Ab12Cd");
    }
    Harness h;
    const auto folders =
        wine::ServerDirectories(prefix.path.string(), Harness::ServerTmpDir().toStdString());
    QCOMPARE(folders.size(), size_t{debianFolder ? 2u : 1u});
    QVERIFY(folders.back().find(debianFolder ? "/wine-Ab12Cd/server-" : "/.wine-") !=
            std::string::npos);
    FakeWineServer server(folders.back());
    for (int button : {67, 71, 70, 49, 72, 73}) {
      h.Click(button);
    }
    QCOMPARE(ReadFile(prefix.hive), kOtherKeys);
    QCOMPARE(h.onSounds(), 6);
    QCOMPARE(h.messages, QStringList(6, QStringLiteral("注意")));

    server.Stop();
    h.Click(72);
    QCOMPARE(prefix.Hive().Value("SOFTWARE\\norvanta\\QRX7_MOVIE", "MOVIE_A"),
             RegistryValue::Dword(0xFFFFFFFF));
    QCOMPARE(h.messages.size(), 6);
  }

  // A running game's hive: its WINEPREFIX, else .wine in its HOME, whatever ours says.
  // Before any game: our WINEPREFIX, else ~/.wine.
  void hiveOfTheGameProcessAndOurs() {
    qputenv("WINEPREFIX", "/ours");
    LinuxRegistry registry;
    for (const auto& [entry, expected] : {std::pair{"WINEPREFIX=/games/prefix", "/games/prefix"},
                                          std::pair{"HOME=/home/gamer", "/home/gamer/.wine"}}) {
      // Everything the child needs is made before the fork: it only execs.
      char sleepArg[] = "sleep";
      char seconds[] = "30";
      std::string variable = entry;
      char* argv[] = {sleepArg, seconds, nullptr};
      char* environment[] = {variable.data(), nullptr};
      const pid_t game = fork();
      if (game == 0) {
        execve("/bin/sleep", argv, environment);
        _exit(127);
      }
      // The environment is the new program's once it has started.
      QTRY_COMPARE(registry.HiveOfGame(game).folder, std::string(expected));
      kill(game, SIGKILL);
      waitpid(game, nullptr, 0);
    }
    QCOMPARE(registry.DefaultHive().folder, std::string("/ours"));
    qunsetenv("WINEPREFIX");
    QCOMPARE(registry.DefaultHive().folder, fakeHome_->path().toStdString() + "/.wine");
    // A process that is gone has no environment to read: its hive says so.
    const RegistryHive gone = registry.HiveOfGame(ReapedPid());
    QVERIFY(!gone.reachable());
    QVERIFY(!gone.unreachable.empty());
  }

 private:
  std::unique_ptr<QTemporaryDir> fakeHome_;
};

}  // namespace vellmora

QTEST_MAIN(vellmora::RegistryButtonsTest)
#include "RegistryButtonsTest.moc"
