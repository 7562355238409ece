// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of the player's changes, driven through the path a player's input takes (key
// and mouse events to the window, the hotkey engine) against a seeded fake game; the game's
// bytes are compared whole.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <bit>
#include <map>
#include <vector>

#include "app/NumberEdit.h"
#include "app/PageLayout.h"
#include "core/FormTimer.h"
#include "core/TargetMemory.h"
#include "history/ChangeHistory.h"
#include "history/HistoryDock.h"
#include "history/PlayerActions.h"
#include "history/PlayerInputApplication.h"
#include "hotkeys/HotkeyEngine.h"
#include "hotkeys/WaitPumping.h"
#include "platform/fake/FakeKeyboard.h"
#include "program/MainWindow.h"
#include "tests/fixtures/FakeGame.h"
#include "tests/fixtures/FakePlatform.h"
#include "tests/fixtures/WholeWindow.h"

namespace vellmora {

namespace {

constexpr uint32_t kParty = 0xC0F160;
constexpr uint32_t kMoney = 0xC10CE4;
constexpr uint32_t kFlags = 0xC11124;
constexpr uint32_t kJing = kParty + 0x154;
constexpr uint32_t kJingMax = kParty + 0x4;
constexpr uint32_t kInventory = 0xC10CC4;
constexpr uint32_t kGameItems = 0x3010000;
constexpr uint32_t kBattleObject = 0x3000000;
constexpr uint32_t kLevelData = 0x3001000;
constexpr uint32_t kEnemyTable = 0x977A94;
constexpr uint32_t kEnemyStride = 0x354;
constexpr uint32_t kEnemyExperience = kEnemyTable + 7 * kEnemyStride + 0x2e0;

using Memory = std::map<uint32_t, QByteArray>;

// A game with its party, inventory and tables mapped and attached, the window shown and
// active, the player's input watched as the tool's own application watches it.
struct Harness {
  test::FakePlatform fakes;
  AppContext context{fakes.Create()};
  test::FakeGame game{*fakes.memory, *fakes.desktop};
  test::WholeWindow window{context};

  Harness() {
    game.Start();
    FakeProcessMemory& memory = *fakes.memory;
    memory.MapRegion(game.pid(), 0x977000, 0xD6000);
    memory.MapRegion(game.pid(), 0xC01000, 0x49000);
    memory.MapRegion(game.pid(), kBattleObject, 0x20000);
    game.PokeU32(test::FakeGame::kBattleAddr, kBattleObject);
    game.PokeU32(kBattleObject + 0x10, kLevelData);
    for (uint32_t m = 0; m < 5; ++m) {
      PokeByte(kFlags + m, m < 4 ? 1 : 0);
    }
    PokeI32(kMoney, 12345);
    // Two items held in the game's own array.
    PokeI32(kGameItems, 1001);
    PokeI32(kGameItems + 4, 12);
    PokeI32(kGameItems + 12, 1002);
    PokeI32(kGameItems + 16, 3);
    game.PokeU32(kInventory, kGameItems);
    game.PokeU32(kInventory + 4, kGameItems + 24);
    window.WatchPlayerInput(*static_cast<PlayerInputApplication*>(qApp));
    emit window.attachTimer().ticked();
    Q_ASSERT(context.session.TargetPid == test::FakeGame::kPid);
    emit context.refreshTimers.attributes().ticked();  // the boxes show the game's values
    window.resize(1280, 800);
    window.show();
    window.activateWindow();
    // The keys and the focus go to the active window only (not inside an assertion: release
    // builds drop those).
    if (!QTest::qWaitForWindowActive(&window)) {
      qFatal("the window did not become active");
    }
  }

  template <typename T = QWidget>
  T* Find(const char* name) {
    T* control = window.findChild<T*>(QString::fromUtf8(name));
    Q_ASSERT_X(control, "Find", name);
    return control;
  }
  void PokeI32(uint32_t address, int32_t value) {
    game.PokeU32(address, std::bit_cast<uint32_t>(value));
  }
  void PokeByte(uint32_t address, uint8_t value) {
    fakes.memory->Poke(game.pid(), address, std::as_bytes(std::span(&value, 1)));
  }
  int32_t PeekI32(uint32_t address) { return std::bit_cast<int32_t>(game.PeekU32(address)); }

  // Every byte of the game.
  Memory Snapshot() {
    Memory snapshot;
    fakes.memory->ForEachRegion(game.pid(), [&](uint32_t base, std::span<std::byte> bytes) {
      snapshot[base] = QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                  static_cast<qsizetype>(bytes.size()));
    });
    return snapshot;
  }
  int Writes() const { return fakes.memory->WriteCount(); }

  // The player clicks into a box, selects its text and types over it, keystroke by keystroke.
  void TypeInto(const char* name, const QString& text) {
    auto* box = Find<QLineEdit>(name);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
  }
  // Ctrl+Z / Ctrl+Y pressed where the focus is.
  void PressUndo() { QTest::keyClick(FocusOrWindow(), Qt::Key_Z, Qt::ControlModifier); }
  void PressRedo() { QTest::keyClick(FocusOrWindow(), Qt::Key_Y, Qt::ControlModifier); }
  void PressRedoShiftZ() {
    QTest::keyClick(FocusOrWindow(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  }
  QWidget* FocusOrWindow() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : &window;
  }
  // A hotkey pressed while the game is in front, as the engine sees it.
  void PressHotkey(std::vector<int> keys) {
    fakes.desktop->SetForeground(game.window());
    context.RefreshHotkeys();
    fakes.keyboard->HoldOnly(keys);
    context.hotkeys.PollHotkeys();
    fakes.keyboard->HoldOnly({});
    context.hotkeys.PollHotkeys();
    QCoreApplication::processEvents();
  }
  const ChangeHistory& history() const { return context.history; }
  QString Status() { return Find<QLabel>("撤销状态")->text(); }
  QAction* WindowUndo() { return window.findChild<QAction*>(QStringLiteral("撤销")); }
  QAction* WindowRedo() { return window.findChild<QAction*>(QStringLiteral("重做")); }

  // An entry of a menu that is gone: the action itself may be deleted with it (compare only).
  struct MenuEntry {
    const QAction* action;
    QString name;
    QString text;
  };
  struct Menu {
    QList<MenuEntry> entries;
    bool contains(const QAction* action) const {
      return std::any_of(entries.begin(), entries.end(),
                         [&](const MenuEntry& entry) { return entry.action == action; });
    }
  };
  // The player right-clicks the box (the platform reports a context menu event where the
  // click fell: a plain text box's on its viewport) and clicks `choice` in the menu that
  // opens, or closes it. What the menu offered is returned.
  Menu RightClick(QWidget& box, QAction* choice = nullptr) {
    Menu offered;
    auto* text = qobject_cast<QPlainTextEdit*>(&box);
    QWidget& receiver = text != nullptr ? *text->viewport() : box;
    const QPoint at = receiver.rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, receiver.mapToGlobal(at));
    QCoreApplication::sendEvent(&receiver, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
      return offered;
    }
    for (const QAction* action : menu->actions()) {
      offered.entries.append({action, action->objectName(), action->text()});
    }
    if (choice != nullptr && menu->actions().contains(choice)) {
      // The player steps down the menu to the entry with the arrow key and presses Enter.
      while (menu->activeAction() != choice) {
        const QAction* before = menu->activeAction();
        QTest::keyClick(menu, Qt::Key_Down);
        if (menu->activeAction() == before) {
          break;  // the arrow does not move: the entry cannot be reached
        }
      }
      QTest::keyClick(menu, Qt::Key_Return);
    } else {
      menu->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return offered;
  }
};

}  // namespace

class UndoWidgetTest : public QObject {
  Q_OBJECT

  // Undo puts back the bytes `before` whole, redo the bytes `after`.
  static void UndoAndRedoWhole(Harness& h, const Memory& before, const Memory& after) {
    QCOMPARE(h.history().done().size(), size_t{1});
    h.PressUndo();
    QVERIFY2(h.Snapshot() == before, qPrintable(h.Status()));
    QVERIFY(h.history().done().empty());
    h.PressRedo();
    QVERIFY2(h.Snapshot() == after, qPrintable(h.Status()));
    h.PressUndo();
    QVERIFY(h.Snapshot() == before);
    h.PressRedoShiftZ();
    QVERIFY(h.Snapshot() == after);
  }

 private slots:
  void typingIntoABoxIsOneEntryAndCtrlZTakesTheGamesValueBackNotTheText() {
    Harness h;
    QCOMPARE(h.Find<QLineEdit>("编辑框21")->text(), QStringLiteral("12345"));
    const Memory before = h.Snapshot();
    h.TypeInto("编辑框21", QStringLiteral("99999"));
    QCOMPARE(h.PeekI32(kMoney), 99999);
    const Memory after = h.Snapshot();
    QCOMPARE(h.history().done().size(), size_t{1});  // five keystrokes, one entry
    const HistoryEntry& entry = h.history().done().back();
    QCOMPARE(entry.Title(), QStringLiteral("人物属性 · 金钱"));
    QCOMPARE(entry.Change(), QStringLiteral("12345 → 99999"));
    QCOMPARE(entry.writes.size(), size_t{1});
    QCOMPARE(h.Find<QListWidget>("修改记录列表")->count(), 1);
    QVERIFY(h.Find<QListWidget>("修改记录列表")
                ->item(0)
                ->text()
                .contains(QStringLiteral("人物属性 · 金钱：12345 → 99999")));

    // Ctrl+Z with the box in focus: the game's value comes back and the box shows it; the
    // box's own text undo, which would be a new edit that writes, never runs.
    QCOMPARE(QApplication::focusWidget(), h.Find<QWidget>("编辑框21"));
    UndoAndRedoWhole(h, before, after);
    h.PressUndo();
    QCOMPARE(h.Find<QLineEdit>("编辑框21")->text(), QStringLiteral("12345"));
    QCOMPARE(h.history().undone().size(), size_t{1});
    QCOMPARE(h.Status(), QStringLiteral("已撤销：人物属性 · 金钱"));
  }

  // A box's right-click menu offers the window's undo and redo in place of its own text undo,
  // which would bring back an earlier text and write it as a new edit.
  void aBoxsRightClickMenuTakesTheGamesValueBack() {
    Harness h;
    const Memory before = h.Snapshot();
    h.TypeInto("编辑框21", QStringLiteral("99999"));
    const Memory after = h.Snapshot();
    auto& box = *h.Find<QLineEdit>("编辑框21");
    QVERIFY(box.isUndoAvailable());  // the box's own undo would have a text to bring back

    QVERIFY(h.RightClick(box, h.WindowUndo()).contains(h.WindowUndo()));
    QVERIFY2(h.Snapshot() == before, qPrintable(h.Status()));
    QCOMPARE(box.text(), QStringLiteral("12345"));
    QCOMPARE(h.history().done().size(), size_t{0});  // no new edit was written
    QCOMPARE(h.history().undone().size(), size_t{1});
    QVERIFY(h.RightClick(box, h.WindowRedo()).contains(h.WindowRedo()));
    QVERIFY2(h.Snapshot() == after, qPrintable(h.Status()));
    QCOMPARE(box.text(), QStringLiteral("99999"));
  }

  // Every text box of every page, and the table editors' descriptions, offer the window's
  // two commands and none of their own.
  void noTextBoxMenuOffersItsOwnUndo() {
    Harness h;
    QList<QWidget*> boxes;
    for (auto* line : h.window.findChildren<QLineEdit*>()) {
      boxes.append(line);
    }
    for (auto* text : h.window.findChildren<QPlainTextEdit*>()) {
      boxes.append(text);
    }
    int editable = 0;
    for (QWidget* box : boxes) {
      if (qobject_cast<QComboBox*>(box->parentWidget())) {
        continue;
      }
      for (int page = 0; page < h.window.pages().count(); ++page) {
        if (h.window.pages().widget(page)->isAncestorOf(box)) {
          h.window.pages().setCurrentIndex(page);
        }
      }
      if (!box->isVisible()) {
        continue;  // a control the window keeps hidden
      }
      const auto* line = qobject_cast<QLineEdit*>(box);
      const auto* text = qobject_cast<QPlainTextEdit*>(box);
      const bool readOnly = line != nullptr ? line->isReadOnly() : text->isReadOnly();
      const Harness::Menu offered = h.RightClick(*box);
      QVERIFY2(!offered.entries.isEmpty(), qPrintable(box->objectName()));
      for (const Harness::MenuEntry& entry : offered.entries) {
        // A text box's own entries: named so in newer Qt, and captioned so (untranslated here).
        const bool own = entry.name == QLatin1String("edit-undo") ||
                         entry.name == QLatin1String("edit-redo") ||
                         entry.text.startsWith(QLatin1String("&Undo")) ||
                         entry.text.startsWith(QLatin1String("&Redo"));
        QVERIFY2(!own, qPrintable(box->objectName() + QLatin1Char(' ') + entry.text));
      }
      if (!readOnly) {
        ++editable;
        QVERIFY2(offered.contains(h.WindowUndo()) && offered.contains(h.WindowRedo()),
                 qPrintable(box->objectName()));
      }
    }
    QVERIFY(editable > 80);
  }

  // Floating, the dock is a window of its own; the keys still take the game's value back.
  void theKeysWorkWhileTheDockFloats() {
    Harness h;
    h.TypeInto("编辑框21", QStringLiteral("99999"));
    auto* dock = h.Find<QDockWidget>("修改记录");
    dock->setFloating(true);
    dock->show();
    dock->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dock));
    auto* list = h.Find<QListWidget>("修改记录列表");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.PeekI32(kMoney), 12345);
    QTest::keyClick(list, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(h.PeekI32(kMoney), 99999);
  }

  void leavingTheBoxEndsItsEntry() {
    Harness h;
    h.TypeInto("编辑框21", QStringLiteral("7"));
    QTest::keyClick(h.Find<QLineEdit>("编辑框21"), Qt::Key_Tab);  // leaves the box
    h.TypeInto("编辑框21", QStringLiteral("8"));
    QCOMPARE(h.history().done().size(), size_t{2});
    h.PressUndo();
    QCOMPARE(h.PeekI32(kMoney), 7);
    h.PressUndo();
    QCOMPARE(h.PeekI32(kMoney), 12345);
  }

  void aTableEditorFieldEditIsUndoneAndRedone() {
    Harness h;
    h.PokeI32(kEnemyExperience, 640);
    h.window.pages().setCurrentIndex(kEnemyParamsPage);
    auto* enemies = h.Find<QTreeWidget>("超级列表框2");
    enemies->setCurrentItem(enemies->topLevelItem(7));  // loads the record, writes nothing
    QCOMPARE(h.Find<QLineEdit>("编辑框83")->text(), QStringLiteral("640"));
    const Memory before = h.Snapshot();
    h.TypeInto("编辑框83", QStringLiteral("5000"));
    QCOMPARE(h.PeekI32(kEnemyExperience), 5000);
    UndoAndRedoWhole(h, before, h.Snapshot());
    QVERIFY(h.history().done().back().Title().startsWith(QStringLiteral("敌人参数 · ")));
  }

  void aChoiceIsUndoneAndRedoneAndTheChooserShowsIt() {
    Harness h;
    h.window.pages().setCurrentIndex(kEnemyParamsPage);
    auto* enemies = h.Find<QTreeWidget>("超级列表框2");
    enemies->setCurrentItem(enemies->topLevelItem(7));
    // The first choice box of the enemy editor that writes its record.
    QComboBox* chooser = nullptr;
    for (auto* combo : h.Find<QWidget>("分组框26")->findChildren<QComboBox*>()) {
      if (combo->isEnabled() && combo->count() > 2) {
        chooser = combo;
        break;
      }
    }
    QVERIFY(chooser);
    const int shown = chooser->currentIndex();
    const Memory before = h.Snapshot();
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_Down);  // the player steps to the next choice
    QVERIFY(h.Snapshot() != before);
    const Memory after = h.Snapshot();
    UndoAndRedoWhole(h, before, after);
    h.PressUndo();
    QCOMPARE(chooser->currentIndex(), shown);
  }

  void aHotkeyFillingTheInventoryIsOneEntryWithItsKey() {
    Harness h;
    const Memory before = h.Snapshot();
    h.PressHotkey({VirtualKey::Shift, '4'});  // 全部物品＝99
    QCOMPARE(h.PeekI32(kInventory + 4) - h.PeekI32(kInventory), 448 * 12);
    const Memory after = h.Snapshot();
    QCOMPARE(h.history().done().size(), size_t{1});
    const HistoryEntry& entry = h.history().done().back();
    QVERIFY2(entry.Title().contains(QStringLiteral("全部物品＝99（热键 Shift+4）")),
             qPrintable(entry.Title()));
    QVERIFY(entry.writes.size() > 448);
    h.window.activateWindow();
    UndoAndRedoWhole(h, before, after);
  }

  void aLockSwitchedOnIsAnEntryWithoutItsTicks() {
    Harness h;
    h.PokeI32(kJing, 100);
    h.PokeI32(kJingMax, 500);
    auto* lock = h.Find<QCheckBox>("选择框98");
    auto* timer = h.Find<FormTimer>("时钟20");
    QTest::mouseClick(lock, Qt::LeftButton, {}, QPoint(8, lock->height() / 2));  // on its mark
    QCOMPARE(timer->period(), 500);
    QTRY_COMPARE_WITH_TIMEOUT(h.PeekI32(kJing), 500, 3000);  // the ticks run and write
    QTest::qWait(600);
    QCOMPARE(h.history().done().size(), size_t{1});
    QVERIFY(h.history().done().back().writes.empty());
    QCOMPARE(h.history().done().back().Change(), QStringLiteral("关 → 开"));

    const int writes = h.Writes();
    h.PressUndo();  // switches the lock off again, writing nothing
    QCOMPARE(timer->period(), 0);
    QVERIFY(!lock->isChecked());
    QCOMPARE(h.Writes(), writes);
    h.PressRedo();
    QCOMPARE(timer->period(), 500);
    QVERIFY(lock->isChecked());
  }

  // Ticks that run inside a player's action (its wait pumps the window's events) are not
  // part of its entry; the action's own writes before and after the wait are.
  void ticksInsideAnActionsWaitAreNotRecorded() {
    Harness h;
    constexpr uint32_t kTicked = 0xC02000;
    constexpr uint32_t kClicked = 0xC02010;
    FormTimer ticker(QStringLiteral("时钟999"), 0, h.context.beats, &h.window);
    QObject::connect(&ticker, &FormTimer::ticked, &h.window,
                     [&] { h.context.memory.WriteInt32(h.game.pid(), kTicked, 7); });
    auto* button = new QPushButton(QStringLiteral("等一下"), h.Find<QWidget>("分组框6"));
    button->show();
    QObject::connect(button, &QPushButton::clicked, &h.window, [&] {
      h.context.memory.WriteInt32(h.game.pid(), kClicked, 1);
      ticker.setPeriod(20);
      WaitPumping(200);
      ticker.setPeriod(0);
      h.context.memory.WriteInt32(h.game.pid(), kClicked + 4, 2);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(h.PeekI32(kTicked), 7);
    QCOMPARE(h.history().done().size(), size_t{1});
    const HistoryEntry& entry = h.history().done().back();
    QCOMPARE(entry.writes.size(), size_t{2});
    QCOMPARE(entry.writes[0].address, kClicked);
    QCOMPARE(entry.writes[1].address, kClicked + 4);
  }

  void anUndoIsRefusedWholeWhenTheGameChangedOneByte() {
    Harness h;
    h.PressHotkey({VirtualKey::Shift, '4'});
    QCOMPARE(h.history().done().size(), size_t{1});
    // The game moved on: one count byte of one entry changed.
    const uint32_t entry100 = game_u32(h, kInventory) + 100 * 12 + 4;
    h.PokeByte(entry100, 98);
    const Memory changed = h.Snapshot();
    const int writes = h.Writes();
    h.window.activateWindow();
    h.PressUndo();
    QCOMPARE(h.Writes(), writes);  // nothing of the entry written
    QVERIFY(h.Snapshot() == changed);
    QVERIFY2(h.Status().contains(QStringLiteral("游戏已改变了")), qPrintable(h.Status()));
    QVERIFY(h.Status().contains(QString::number(entry100, 16).toUpper()));
    QCOMPARE(h.history().done().size(), size_t{1});  // still there, not undone
  }

  void theHistoryIsClearedWhenTheGameGoesAndWhenAnotherAttaches() {
    Harness h;
    h.TypeInto("编辑框21", QStringLiteral("5"));
    QCOMPARE(h.history().done().size(), size_t{1});
    h.game.Stop();
    emit h.window.attachTimer().ticked();
    QVERIFY(h.history().done().empty());
    QCOMPARE(h.Status(), QStringLiteral("游戏已退出：修改记录已清空"));
    QCOMPARE(h.Find<QListWidget>("修改记录列表")->count(), 0);
    const int writes = h.Writes();
    h.PressUndo();
    QCOMPARE(h.Writes(), writes);
    QCOMPARE(h.Status(), QStringLiteral("没有连接游戏：无法撤销"));

    // Another game process in its place before a tick saw none.
    Harness other;
    other.TypeInto("编辑框21", QStringLiteral("6"));
    QCOMPARE(other.history().done().size(), size_t{1});
    other.game.Stop();
    other.game.Start("QRX7A v1.2", test::FakeGame::kPid + 1);
    emit other.window.attachTimer().ticked();
    QCOMPARE(other.context.session.TargetPid, test::FakeGame::kPid + 1);
    QVERIFY(other.history().done().empty());
    QCOMPARE(other.Status(), QStringLiteral("已连接到另一个游戏进程：之前的修改记录已清空"));
  }

  void badInputWritesNothingAndSaysWhy() {
    Harness h;
    const int writes = h.Writes();
    h.Find<QLineEdit>("编辑框21")->setFocus();
    h.PressUndo();  // empty history
    QCOMPARE(h.Status(), QStringLiteral("没有可以撤销的修改"));
    h.PressRedo();
    QCOMPARE(h.Status(), QStringLiteral("没有可以重做的修改"));
    QCOMPARE(h.Writes(), writes);

    h.TypeInto("编辑框21", QStringLiteral("1"));
    h.PressUndo();
    const int afterUndo = h.Writes();
    h.PressUndo();  // past the oldest
    QCOMPARE(h.Status(), QStringLiteral("没有可以撤销的修改"));
    QCOMPARE(h.Writes(), afterUndo);

    // A new action drops what was undone.
    QTest::keyClick(h.Find<QLineEdit>("编辑框21"), Qt::Key_Tab);
    h.TypeInto("编辑框21", QStringLiteral("2"));
    QVERIFY(h.history().undone().empty());
    const int afterNew = h.Writes();
    h.PressRedo();
    QCOMPARE(h.Status(), QStringLiteral("没有可以重做的修改"));
    QCOMPARE(h.Writes(), afterNew);
    QCOMPARE(h.PeekI32(kMoney), 2);
  }

  void undoToAChosenEntryTakesBackTheNewerOnes() {
    Harness h;
    for (const char* typed : {"1", "2", "3"}) {
      h.TypeInto("编辑框21", QString::fromLatin1(typed));
      QTest::keyClick(h.Find<QLineEdit>("编辑框21"), Qt::Key_Tab);
    }
    auto* list = h.Find<QListWidget>("修改记录列表");
    QCOMPARE(list->count(), 3);
    list->setCurrentRow(1);  // the second newest
    QTest::mouseClick(h.Find<QAbstractButton>("撤销到此按钮"), Qt::LeftButton);
    QCOMPARE(h.PeekI32(kMoney), 1);
    QCOMPARE(h.history().done().size(), size_t{1});
    QVERIFY(list->item(0)->text().endsWith(QStringLiteral("（已撤销）")));
  }

 private:
  static uint32_t game_u32(Harness& h, uint32_t address) { return h.game.PeekU32(address); }
};

// The history alone, on a fake process: bounds, a write that fails midway, merging.
class ChangeHistoryTest : public QObject {
  Q_OBJECT

  static constexpr int32_t kPid = 9;
  static constexpr uint32_t kBase = 0x10000;

  struct Game {
    FakeProcessMemory fake;
    TargetMemory memory{fake};
    ChangeHistory history{memory};
    Game() {
      fake.MapRegion(kPid, kBase, 0x2000);
      memory.SetRecorder(&history);
      history.Attached(kPid);
    }
    void Action(const std::function<void()>& writes, const void* mergeKey = nullptr) {
      history.BeginAction();
      writes();
      ActionLabel label;
      label.mergeKey = mergeKey;
      history.EndAction(label);
    }
  };

 private slots:
  void keepsAtMost500EntriesOldestDroppedFirst() {
    Game g;
    for (int i = 0; i < 501; ++i) {
      g.Action([&] { g.memory.WriteInt32(kPid, kBase, i + 1); });
    }
    QCOMPARE(g.history.done().size(), ChangeHistory::kMaxEntries);
    QCOMPARE(g.history.done().front().writes[0].written, QByteArray("\x02\0\0\0", 4));
  }

  void keepsAtMost16MiBOfBytes() {
    Game g;
    g.fake.MapRegion(kPid, 0x1000000, 0x600000);
    const std::vector<std::byte> big(0x500000, std::byte{1});  // 10 MiB kept per entry
    g.Action([&] { g.memory.WriteBytes(kPid, 0x1000000, big); });
    g.Action([&] { g.memory.WriteBytes(kPid, 0x1000000, big); });
    QCOMPARE(g.history.done().size(), size_t{1});
    QVERIFY(g.history.bytesKept() <= ChangeHistory::kMaxBytes);
  }

  void aWriteThatFailsMidwayIsPutBack() {
    Game g;
    g.fake.MapRegion(kPid, 0x40000, 0x1000);
    g.Action([&] {
      g.memory.WriteInt32(kPid, 0x40000, 11);  // undone last: it will fail
      g.memory.WriteInt32(kPid, kBase, 22);
    });
    // The first region turns read-only, keeping its bytes.
    std::array<std::byte, 4> kept{};
    g.fake.Peek(kPid, 0x40000, kept);
    g.fake.MapRegion(kPid, 0x40000, 0x1000, /*writable=*/false);
    g.fake.Poke(kPid, 0x40000, kept);
    g.history.Undo();
    QCOMPARE(g.memory.ReadInt32(kPid, kBase), 22);  // undone, then put back
    QCOMPARE(g.memory.ReadInt32(kPid, 0x40000), 11);
    QVERIFY2(g.history.status().contains(QStringLiteral("已写的值已经恢复")),
             qPrintable(g.history.status()));
    QCOMPARE(g.history.done().size(), size_t{1});
  }

  // A recorded write costs one read of the bytes it replaces, just before it; a write
  // outside an action (a lock tick) costs nothing more.
  void aRecordedWriteCostsOneReadOfItsOwnWidth() {
    Game g;
    g.fake.ClearTransfers();
    g.memory.WriteInt16(kPid, kBase + 6, 5);
    QCOMPARE(g.fake.transfers().size(), size_t{1});
    g.fake.ClearTransfers();
    g.Action([&] { g.memory.WriteInt16(kPid, kBase + 6, 7); });
    const auto& transfers = g.fake.transfers();
    QCOMPARE(transfers.size(), size_t{2});
    QVERIFY(!transfers[0].write && transfers[1].write);
    QCOMPARE(transfers[0].address, kBase + 6);
    QCOMPARE(transfers[0].size, size_t{2});
    QCOMPARE(g.history.done().back().writes[0].replaced, QByteArray("\x05\0", 2));
  }

  void writesOutsideAnActionOrWhileSuspendedAreNotKept() {
    Game g;
    g.memory.WriteInt32(kPid, kBase, 1);
    g.history.BeginAction();
    g.history.Suspend();
    g.memory.WriteInt32(kPid, kBase, 2);
    g.history.Resume();
    g.history.EndAction({});
    QVERIFY(g.history.done().empty());
  }

  // A text that grows and shrinks while typed keeps the oldest bytes under all it covered.
  void mergedTextEditsUndoToTheOldestBytes() {
    Game g;
    const QByteArray original("old name\0", 9);
    g.fake.Poke(kPid, kBase, std::as_bytes(std::span(original.constData(), 9)));
    const int key = 0;
    for (const char* typed : {"ab", "abcdefghijk", "abc"}) {
      g.Action([&] { g.memory.WriteText(kPid, kBase, QString::fromLatin1(typed)); }, &key);
    }
    QCOMPARE(g.history.done().size(), size_t{1});
    QVERIFY(g.history.Undo());
    std::array<std::byte, 12> now{};
    g.fake.Peek(kPid, kBase, now);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(now.data()), 12),
             QByteArray("old name\0\0\0\0", 12));
    QVERIFY(g.history.Redo());
    QCOMPARE(g.memory.ReadTextToRegionEnd(kPid, kBase), QStringLiteral("abc"));
  }
};

}  // namespace vellmora

int main(int argc, char* argv[]) {
  vellmora::PlayerInputApplication application(argc, argv);
  QTEST_SET_MAIN_SOURCE_PATH
  vellmora::ChangeHistoryTest history;
  vellmora::UndoWidgetTest window;
  return QTest::qExec(&history, argc, argv) | QTest::qExec(&window, argc, argv);
}

#include "UndoWidgetTest.moc"
