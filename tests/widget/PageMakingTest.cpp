// SPDX-License-Identifier: GPL-3.0-or-later
// Only the first page is made with the window; every other page when it is first shown, or
// when a hotkey clicks one of its controls (the pages up to that control's own). Making a page
// while a game is attached is not the player's choice: it reads and shows, and writes nothing into
// the game.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

#include <bit>
#include <functional>

#include "app/PageLayout.h"
#include "platform/fake/FakeKeyboard.h"
#include "program/MainWindow.h"
#include "tests/fixtures/FakeGame.h"
#include "tests/fixtures/FakePlatform.h"
#include "tests/misc/MiscSeededGame.h"

namespace vellmora {

class PageMakingTest : public QObject {
  Q_OBJECT

 public:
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
    template <typename T>
    void Poke(uint32_t address, T value) {
      fakes.memory->Poke(game.pid(), address, std::as_bytes(std::span(&value, 1)));
    }
    template <typename T>
    T Peek(uint32_t address) {
      std::array<std::byte, sizeof(T)> bytes{};
      fakes.memory->Peek(game.pid(), address, bytes);
      return std::bit_cast<T>(bytes);
    }
    void PressHotkey(std::vector<int> keys) {
      fakes.keyboard->HoldOnly(keys);
      context.hotkeys.PollHotkeys();
      fakes.keyboard->HoldOnly({});
      context.hotkeys.PollHotkeys();
      QCoreApplication::processEvents();
    }
    template <typename T = QObject>
    T* Find(const char* name) {
      return window.findChild<T*>(QString::fromUtf8(name));
    }
  };

  // Where the game keeps what the boxes below show, written down from the game's records.
  static constexpr uint32_t kLeaderIndex = 0xC1C2FC;
  static constexpr uint32_t kActorTable = 0xC11134;
  static constexpr uint32_t kActorStride = 0x2288;
  static constexpr int kLeader = 2;
  static constexpr uint32_t kLeaderPosition = kActorTable + kLeader * kActorStride + 0x9c;
  static constexpr uint32_t kInterface = 0x3000000;  // the interface object of the seeded game
  static constexpr uint32_t kFirstLife = kInterface + 0x5504;
  static constexpr uint32_t kGameTime = kInterface + 0x54F4;
  static constexpr float kPosition[3] = {1234.0f, -56.0f, 789.0f};
  static constexpr int32_t kFirstLifeValue = 7;
  static constexpr int32_t kGameTimeValue = 345;

  static void SeedShownValues(Harness& h) {
    h.Poke<int32_t>(kLeaderIndex, kLeader);
    for (uint32_t axis = 0; axis < 3; ++axis) {
      h.Poke<float>(kLeaderPosition + 4 * axis, kPosition[axis]);
    }
    h.Poke<int32_t>(kFirstLife, kFirstLifeValue);
    h.Poke<int32_t>(kGameTime, kGameTimeValue);
  }

  struct ShownValueCase {
    const char* name;
    int page;
    std::function<void(Harness&)> use;
    std::function<void(Harness&)> check;
  };
  static std::vector<ShownValueCase> ShownValueCases() {
    const auto savedPositionIsTheLeaders = [](Harness& h) {
      for (int axis = 0; axis < 3; ++axis) {
        const auto* saved =
            h.Find<QLineEdit>(qPrintable(QStringLiteral("编辑框%1").arg(27 + axis)));
        QVERIFY(saved);
        QCOMPARE(saved->text(), QString::number(kPosition[axis]));
      }
      // Back to the saved spot: the leader stays where he stands.
      h.PressHotkey({VirtualKey::Ctrl, 'X'});
      for (uint32_t axis = 0; axis < 3; ++axis) {
        QCOMPARE(h.Peek<float>(kLeaderPosition + 4 * axis), kPosition[axis]);
      }
    };
    const auto lockTickHolds = [](const char* timer, uint32_t address, int32_t value) {
      return [=](Harness& h) {
        auto* lockTimer = h.Find<FormTimer>(timer);
        QVERIFY(lockTimer);
        QVERIFY(lockTimer->period() > 0);
        emit lockTimer->ticked();
        QCOMPARE(h.Peek<int32_t>(address), value);
      };
    };
    const auto visitAndClick = [](int page, const char* control) {
      return [=](Harness& h) {
        h.window.pages().setCurrentIndex(page);
        auto* button = h.Find<QAbstractButton>(control);
        QVERIFY(button);
        button->click();
      };
    };
    const auto press = [](std::vector<int> keys) {
      return [=](Harness& h) { h.PressHotkey(keys); };
    };
    return {
        {"Alt+X 保存坐标", kMapPage, press({VirtualKey::Alt, 'X'}), savedPositionIsTheLeaders},
        {"Ctrl+0 驱灵游戏时间", kOtherPage, press({VirtualKey::Ctrl, '0'}),
         lockTickHolds("时钟50", kGameTime, kGameTimeValue)},
        {"click 保存坐标 on the first visit", kMapPage, visitAndClick(kMapPage, "超级按钮13"),
         savedPositionIsTheLeaders},
        {"click 选择框121 on the first visit", kOtherPage, visitAndClick(kOtherPage, "选择框121"),
         lockTickHolds("时钟47", kFirstLife, kFirstLifeValue)},
        {"click 选择框124 on the first visit", kOtherPage, visitAndClick(kOtherPage, "选择框124"),
         lockTickHolds("时钟50", kGameTime, kGameTimeValue)},
    };
  }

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

  // A control whose handler reads a box that a refresh fills, used the moment its page is
  // made (by a hotkey, or by a click right after the first visit, before the refresh's next
  // tick): it finds the game's values there, as it would have every second since the attach.
  void controlsReadingRefreshedBoxesFindTheGameValuesOnAPageJustMade_data() {
    QTest::addColumn<int>("index");
    const auto cases = ShownValueCases();
    for (int index = 0; index < static_cast<int>(cases.size()); ++index) {
      QTest::newRow(cases[index].name) << index;
    }
  }
  void controlsReadingRefreshedBoxesFindTheGameValuesOnAPageJustMade() {
    QFETCH(int, index);
    const ShownValueCase shown = ShownValueCases()[index];
    Harness h;
    SeedShownValues(h);
    QVERIFY(!h.window.isPageBuilt(shown.page));
    shown.use(h);
    QVERIFY(h.window.isPageBuilt(shown.page));
    shown.check(h);
  }

  // A control whose handler reads a box that a refresh fills, used the moment its page is
  // made (by a hotkey, or by a click right after the first visit, before the refresh's next
  // tick): it finds the game's values there, as it would have every second since the attach.
  // Showing on a page just made runs only what the refreshes show: it writes nothing, and the
  // hotkeys stay as they were (a page made while the game is in the background does not switch
  // them on).
  void aPageMadeWhileAttachedShowsAndWritesNothing() {
    Harness h;
    SeedShownValues(h);
    h.fakes.desktop->SetForeground(0);
    h.window.pages().setCurrentIndex(kMapPage);
    QCOMPARE(h.Find<QLineEdit>("编辑框24")->text(), QString::number(kPosition[0]));
    QVERIFY(!h.Find<QLineEdit>("编辑框233"));  // its page is not made
    QCOMPARE(h.Writes(), 0);
    QVERIFY(h.context.hotkeys.isPolling());
  }
};

}  // namespace vellmora

QTEST_MAIN(vellmora::PageMakingTest)
#include "PageMakingTest.moc"
