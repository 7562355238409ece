// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "program/MainWindow.h"
#include "tests/fixtures/FakeGame.h"
#include "tests/fixtures/FakePlatform.h"

namespace vellmora {

// The window's part of attaching: status line, refresh timers, the titles button.
class MainWindowAttachTest : public QObject {
  Q_OBJECT

 private:
  struct Harness {
    test::FakePlatform fakes;
    AppContext context{fakes.Create()};
    test::FakeGame game{*fakes.memory, *fakes.desktop};
    Session& session = context.session;
    // The frame alone: the test places the titles button itself.
    MainWindow window{context, std::span<const FeatureGroup>{}};

    QLabel* status() { return window.findChild<QLabel*>(QStringLiteral("透明标签13")); }
    QList<int> refreshPeriods() {
      RefreshTimers& t = window.refreshTimers();
      return {t.attributes().period(), t.roster().period(), t.battle().period(),
              t.titles().period(), t.misc().period()};
    }
  };

 private slots:
  void windowComesUpWaitingWithItsPages() {
    Harness h;
    QCOMPARE(h.window.windowTitle(), QStringLiteral("Vellmora内存修改器1.0版2012.10.10"));
    QVERIFY(h.status());
    QCOMPARE(h.status()->text(), QStringLiteral("游戏运行状态"));
    auto* pages = h.window.findChild<QTabWidget*>(QStringLiteral("高级选择夹1"));
    QVERIFY(pages);
    QCOMPARE(pages->count(), 13);
    QCOMPARE(pages->tabText(0), QStringLiteral("人物属性"));
    QCOMPARE(pages->tabText(12), QStringLiteral("修改说明"));
    QCOMPARE(h.window.attachTimer().objectName(), QStringLiteral("时钟1"));
    QCOMPARE(h.window.attachTimer().period(), 1000);
    QCOMPARE(h.refreshPeriods(), (QList<int>{0, 0, 0, 0, 0}));
    QCOMPARE(h.session.PartyStride, 0x5f4u);
    QCOMPARE(h.session.BattleUnitStride, 0x410u);
  }

  void attachStartsTheRefreshTimersAndDetachStopsThem() {
    Harness h;
    auto* titlesButton = new QPushButton(QStringLiteral("读取称号数值"), &h.window);
    titlesButton->setObjectName(QStringLiteral("超级按钮15"));

    h.game.Start();
    emit h.window.attachTimer().ticked();
    QCOMPARE(h.status()->text(), QStringLiteral("VellmoraV1.2版运行中"));
    QCOMPARE(h.refreshPeriods(), (QList<int>{1000, 1000, 1000, 0, 1000}));

    // A timer already running keeps its period on the next attached tick.
    h.window.refreshTimers().titles().setPeriod(1000);
    h.window.refreshTimers().roster().setPeriod(250);
    emit h.window.attachTimer().ticked();
    QCOMPARE(h.refreshPeriods(), (QList<int>{1000, 250, 1000, 1000, 1000}));

    h.game.Stop();
    emit h.window.attachTimer().ticked();
    QCOMPARE(h.status()->text(), QStringLiteral("等待游戏运行"));
    QCOMPARE(h.refreshPeriods(), (QList<int>{0, 0, 0, 0, 0}));
    QCOMPARE(titlesButton->text(), QStringLiteral("刷新称号数值"));
  }

  void wrongVersionLeavesTheTimersAsTheyAre() {
    Harness h;
    h.game.Start();
    emit h.window.attachTimer().ticked();
    h.game.Stop();
    h.game.Start("QRX7A v2.0", 777);
    emit h.window.attachTimer().ticked();
    QCOMPARE(h.status()->text(), QStringLiteral("未知版本游戏运行中不能修改"));
    QCOMPARE(h.refreshPeriods(), (QList<int>{1000, 1000, 1000, 0, 1000}));
    QCOMPARE(h.session.TargetPid, 777);
  }

  void theAttachTimerDrivesTheMonitor() {
    Harness h;
    h.game.Start();
    h.window.attachTimer().setPeriod(20);
    QTRY_COMPARE_WITH_TIMEOUT(h.status()->text(), QStringLiteral("VellmoraV1.2版运行中"), 2000);
  }
};

}  // namespace vellmora

QTEST_MAIN(vellmora::MainWindowAttachTest)
#include "MainWindowAttachTest.moc"
