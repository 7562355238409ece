// SPDX-License-Identifier: GPL-3.0-or-later
// The registry buttons against a prefix made by Wine itself: what the buttons write, Wine's own
// "reg query" reads back as the game (a 32-bit program) sees it, and while the prefix's Wine
// server runs the buttons write nothing. Skipped, and reported as skipped, without Wine.

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "misc/RegistryGroup.h"
#include "platform/linux/registry/LinuxRegistry.h"
#include "platform/linux/registry/WinePrefix.h"
#include "program/MainWindow.h"
#include "tests/fixtures/FakePlatform.h"
#include "tests/fixtures/WholeWindow.h"

namespace vellmora {

namespace {

struct Result {
  int exitCode = -1;
  QString output;
};

class WinePrefixRunner {
 public:
  explicit WinePrefixRunner(const QString& prefix) {
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert(QStringLiteral("WINEPREFIX"), prefix);
    environment_.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // No Mono or Gecko installers: the registry is all this test needs.
    environment_.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    environment_.remove(QStringLiteral("DISPLAY"));
  }

  Result Run(const QString& program, const QStringList& arguments, int timeoutMs = 300000) const {
    QProcess process;
    process.setProcessEnvironment(environment_);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
      process.kill();
      process.waitForFinished();
      return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
  }
  Result Wine(const QStringList& arguments) const { return Run(wine_, arguments); }
  // Waits until the prefix's server has saved the registry and ended.
  void WaitForServer() const { Run(wineserver_, {QStringLiteral("-w")}); }
  // Debian's 64-bit loader and server under /usr/lib/wine first: the prefix is a 64-bit one,
  // and Debian's `wine` takes the 32-bit loader whenever wine32 is installed, which a kernel
  // without 32-bit support cannot run.
  QString wine_ = FindProgram(QStringLiteral("wine"), QStringLiteral("wine64"));
  QString wineserver_ = FindProgram(QStringLiteral("wineserver"), QStringLiteral("wineserver64"));

  static QString FindProgram(const QString& name, const QString& debianName) {
    const QString debian =
        QStandardPaths::findExecutable(debianName, {QStringLiteral("/usr/lib/wine")});
    return debian.isEmpty() ? QStandardPaths::findExecutable(name) : debian;
  }

 private:
  QProcessEnvironment environment_;
};

}  // namespace

class WineRegistryTest : public QObject {
  Q_OBJECT

 private slots:
  void wineReadsWhatTheButtonsWrote() {
    QTemporaryDir root;
    const QString prefix = root.path() + QStringLiteral("/prefix");
    const QString tool = root.path() + QStringLiteral("/vellmora");
    QVERIFY(QDir().mkpath(tool));
    WinePrefixRunner wine(prefix);
    if (wine.wine_.isEmpty() || wine.wineserver_.isEmpty()) {
      QSKIP("Wine is not installed (the wine64 package): the real-prefix check did not run");
    }
    const Result boot = wine.Wine({QStringLiteral("wineboot"), QStringLiteral("-i")});
    wine.WaitForServer();
    QVERIFY2(QFile::exists(prefix + QStringLiteral("/system.reg")), qPrintable(boot.output));
    // Vellmora's own entries, as its installer leaves them (in the 32-bit view).
    for (const char* key : {"QRX7A", "QRX7A_SAVE"}) {
      QCOMPARE(wine.Wine({QStringLiteral("reg"), QStringLiteral("add"),
                          QStringLiteral("HKLM\\Software\\norvanta\\") + QString::fromUtf8(key),
                          QStringLiteral("/v"), QStringLiteral("Installed"), QStringLiteral("/t"),
                          QStringLiteral("REG_DWORD"), QStringLiteral("/d"), QStringLiteral("1"),
                          QStringLiteral("/f"), QStringLiteral("/reg:32")})
                   .exitCode,
               0);
    }
    wine.WaitForServer();

    qputenv("WINEPREFIX", prefix.toUtf8());
    QDir::setCurrent(tool);
    test::FakePlatform fakes;
    Platform platform = fakes.Create();
    platform.registry = std::make_unique<LinuxRegistry>();
    AppContext context{std::move(platform)};
    test::WholeWindow window{context};
    QStringList messages;
    window.findChild<RegistryGroup*>()->SetMessageFunction(
        [&messages](QWidget*, const QString& title, const QString&) { messages << title; });
    const auto click = [&window](int button) {
      window.findChild<QPushButton*>(QStringLiteral("超级按钮%1").arg(button))->click();
    };

    // A server that runs holds the registry: nothing is written, and the player is told.
    QProcess server;
    server.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    server.start(wine.wineserver_, {QStringLiteral("-p"), QStringLiteral("-f")});
    QVERIFY(server.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(wine::ServerRuns(prefix.toStdString()), 10000);
    QFile hive(prefix + QStringLiteral("/system.reg"));
    QVERIFY(hive.open(QIODevice::ReadOnly));
    const QByteArray before = hive.readAll();
    hive.close();
    click(49);
    QCOMPARE(messages, QStringList{QStringLiteral("注意")});
    QVERIFY(hive.open(QIODevice::ReadOnly));
    QCOMPARE(hive.readAll(), before);
    hive.close();
    wine.Run(wine.wineserver_, {QStringLiteral("-k")});
    server.waitForFinished();
    wine.WaitForServer();
    QVERIFY(!wine::ServerRuns(prefix.toStdString()));

    click(49);  // Vellmora注册表恢复
    click(72);  // 动画全开
    QCOMPARE(messages.size(), 1);
    const QString gamePath =
        QString::fromStdString(wine::WindowsPath(prefix.toStdString(), tool.toStdString()));
    QVERIFY(gamePath.startsWith(QStringLiteral("Z:\\")));

    for (const QString& key : {QStringLiteral("HKLM\\Software\\norvanta\\qrx7 /reg:32"),
                               QStringLiteral("HKLM\\Software\\Wow6432Node\\norvanta\\QRX7")}) {
      QStringList arguments{QStringLiteral("reg"), QStringLiteral("query")};
      arguments += key.split(QLatin1Char(' '));
      arguments += {QStringLiteral("/v"), QStringLiteral("CDriver")};
      const Result path = wine.Wine(arguments);
      QCOMPARE(path.exitCode, 0);
      QVERIFY2(path.output.contains(gamePath + QStringLiteral("\\BaseData\\")),
               qPrintable(path.output));
    }
    const Result movies =
        wine.Wine({QStringLiteral("reg"), QStringLiteral("query"),
                   QStringLiteral("HKLM\\Software\\norvanta\\QRX7_MOVIE"), QStringLiteral("/v"),
                   QStringLiteral("MOVIE_A"), QStringLiteral("/reg:32")});
    QCOMPARE(movies.exitCode, 0);
    QVERIFY2(movies.output.contains(QStringLiteral("0xffffffff")), qPrintable(movies.output));
    wine.WaitForServer();

    click(71);  // Vellmora注册表删除
    click(67);  // Orrindel注册表删除
    QCOMPARE(messages.size(), 1);
    for (const char* key : {"QRX7A", "QRX7A_SAVE", "qrx7", "QRX7_MOVIE"}) {
      const Result gone =
          wine.Wine({QStringLiteral("reg"), QStringLiteral("query"),
                     QStringLiteral("HKLM\\Software\\norvanta\\") + QString::fromUtf8(key),
                     QStringLiteral("/reg:32")});
      QVERIFY2(gone.exitCode != 0, qPrintable(QString::fromUtf8(key) + gone.output));
    }
    wine.WaitForServer();
  }
};

}  // namespace vellmora

QTEST_MAIN(vellmora::WineRegistryTest)
#include "WineRegistryTest.moc"
