// SPDX-License-Identifier: GPL-3.0-or-later
// Only the first page is made with the window; every other page when it is first shown, or
// when a hotkey clicks one of its controls (the pages up to that control's own). Making a page
// while a game is attached is not the player's choice: it reads and shows, and writes nothing into
// the game.

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

#include "app/PageLayout.h"
#include "platform/fake/FakeKeyboard.h"
#include "program/MainWindow.h"
#include "tests/fixtures/FakeGame.h"
#include "tests/fixtures/FakePlatform.h"
#include "tests/misc/MiscSeededGame.h"

namespace vellmora {

class PageMakingTest : public QObject {
  Q_OBJECT

  // A game attached and in front, the window shown on its first page.
  struct Harness {
    test::FakePlatform fakes;
    AppContext context{fakes.Create()};
    test::FakeGame game{*fakes.memory, *fakes.desktop};
    test::MiscSeededGame seeded{fakes, game};
    MainWindow window{context};

    Harness() {
      game.Start();
      seeded.Seed();
      emit window.attachTimer().ticked();
      Q_ASSERT(context.session.TargetPid == test::FakeGame::kPid);
      fakes.desktop->SetForeground(game.window());
      context.RefreshHotkeys();
      window.resize(1280, 800);
      window.show();
      fakes.memory->ClearTransfers();
    }
    int Writes() const { return fakes.memory->WriteCount(); }
  };

 private slots:
  void openingEveryPageWithAGameLoadsButWritesNothing() {
    Harness h;
    for (int page = 1; page < kPageCount; ++page) {
      QVERIFY(!h.window.isPageBuilt(page));
    }
    for (int page = 1; page < kPageCount; ++page) {
      h.window.pages().setCurrentIndex(page);
      QVERIFY(h.window.isPageBuilt(page));
    }
    // The refreshes of the pages just made run as well.
    RefreshTimers& timers = h.context.refreshTimers;
    for (FormTimer* timer : {&timers.attributes(), &timers.roster(), &timers.battle(),
                             &timers.titles(), &timers.misc()}) {
      emit timer->ticked();
    }
    QCoreApplication::processEvents();

    QCOMPARE(h.Writes(), 0);
    // The first visits loaded what they load: the skills block, the role constants, the titles.
    QVERIFY(h.window.findChild<QComboBox*>(QStringLiteral("组合框21"))->isEnabled());
    QVERIFY(!h.window.findChild<QLineEdit*>(QStringLiteral("编辑框219"))->text().isEmpty());
    QVERIFY(!h.window.findChild<QLineEdit*>(QStringLiteral("称号编辑框1"))->text().isEmpty());
  }

  // A hotkey whose control sits on a page the player has not opened yet makes that page and
  // clicks the control.
  void aHotkeyOnAPageNotMadeYetMakesItAndClicks() {
    Harness h;
    QVERIFY(!h.window.isPageBuilt(kOtherPage));
    QVERIFY(!h.window.findChild<QAbstractButton*>(QStringLiteral("选择框122")));

    h.fakes.keyboard->HoldOnly({VirtualKey::Shift, '9'});  // 驱灵青禾生命's lock
    h.context.hotkeys.PollHotkeys();
    h.fakes.keyboard->HoldOnly({});
    h.context.hotkeys.PollHotkeys();
    QCoreApplication::processEvents();

    QVERIFY(h.window.isPageBuilt(kOtherPage));
    // Pages are made in tab order up to the control's own, not the heavy table pages after it.
    for (int page = kOtherPage + 1; page < kPageCount; ++page) {
      QVERIFY(!h.window.isPageBuilt(page));
    }
    auto* lock = h.window.findChild<QAbstractButton*>(QStringLiteral("选择框122"));
    QVERIFY(lock);
    QVERIFY(lock->isChecked());
    QCOMPARE(h.window.pages().currentIndex(), int{kAttributesPage});  // the player stays put
  }
};

}  // namespace vellmora

QTEST_MAIN(vellmora::PageMakingTest)
#include "PageMakingTest.moc"
