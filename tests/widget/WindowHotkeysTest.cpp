// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractButton>
#include <QSignalSpy>
#include <QtTest>

#include "hotkeys/HotkeyTable.h"
#include "platform/fake/FakeKeyboard.h"
#include "program/MainWindow.h"
#include "tests/fixtures/FakeGame.h"
#include "tests/fixtures/FakePlatform.h"
#include "tests/fixtures/WholeWindow.h"

namespace vellmora {

// The hotkey table against the real window: with the game in front, every combination
// clicks its control exactly once, through the window's refresh.
class WindowHotkeysTest : public QObject {
  Q_OBJECT

  static std::vector<int> KeysOf(const HotkeyBinding& binding) {
    std::vector<int> keys;
    if (binding.modifiers & HotkeyModifier::Alt)
      keys.push_back(VirtualKey::Alt);
    if (binding.modifiers & HotkeyModifier::Ctrl)
      keys.push_back(VirtualKey::Ctrl);
    if (binding.modifiers & HotkeyModifier::Shift)
      keys.push_back(VirtualKey::Shift);
    if (binding.modifiers & HotkeyModifier::LeftWindows)
      keys.push_back(VirtualKey::LeftWindows);
    keys.push_back(binding.key);
    return keys;
  }

 private slots:
  void everyRowClicksItsControlOnceWithTheGameInFront() {
    test::FakePlatform fakes;
    AppContext context(fakes.Create());
    test::WholeWindow window(context);
    test::FakeGame game(*fakes.memory, *fakes.desktop);
    game.Start();
    emit window.attachTimer().ticked();  // attached
    fakes.desktop->SetForeground(game.window());
    context.RefreshHotkeys();

    int pressed = 0;
    for (const HotkeyBinding& binding : HotkeyTable()) {
      const QString name = binding.control.toString();
      auto* control = window.findChild<QAbstractButton*>(name);
      QVERIFY2(control, qPrintable(name));
      control->setEnabled(true);  // mutually exclusive switches may have disabled it
      QSignalSpy clicks(control, &QAbstractButton::clicked);
      fakes.keyboard->HoldOnly(KeysOf(binding));
      context.hotkeys.PollHotkeys();
      context.hotkeys.PollHotkeys();  // held: no second press
      fakes.keyboard->HoldOnly({});
      context.hotkeys.PollHotkeys();
      QCoreApplication::processEvents();
      QCOMPARE(clicks.count(), 1);
      ++pressed;
    }
    QCOMPARE(pressed, 85);
  }

  void aDetachTickSwitchesEveryHotkeyOff() {
    test::FakePlatform fakes;
    AppContext context(fakes.Create());
    test::WholeWindow window(context);
    test::FakeGame game(*fakes.memory, *fakes.desktop);
    game.Start();
    emit window.attachTimer().ticked();
    fakes.desktop->SetForeground(game.window());
    context.RefreshHotkeys();
    const auto switchedOn = [&] {
      const auto& records = context.hotkeys.records();
      return std::count_if(records.begin(), records.end(),
                           [](const HotkeyRecord& record) { return record.id != 0; });
    };
    QCOMPARE(switchedOn(), 85);

    game.Stop();
    emit window.attachTimer().ticked();  // the game went away
    QCOMPARE(switchedOn(), 0);
  }

  void aDestroyedWindowLeavesNoHandlerThatReachesIt() {
    test::FakePlatform fakes;
    AppContext context(fakes.Create());
    test::FakeGame game(*fakes.memory, *fakes.desktop);
    game.Start();
    fakes.desktop->SetForeground(game.window());
    {
      test::WholeWindow window(context);
      emit window.attachTimer().ticked();
      context.RefreshHotkeys();
      // A press seen by the poll: its click is on its way to the window's thread.
      fakes.keyboard->HoldOnly({VirtualKey::Alt, VirtualKey::F(1)});
      context.hotkeys.PollHotkeys();
    }
    for (const HotkeyRecord& record : context.hotkeys.records()) {
      QCOMPARE(record.id, 0);
      QVERIFY(!record.handler);
    }
    // The posted press runs now and finds nothing; the refresh hook is gone too.
    QCoreApplication::processEvents();
    context.RefreshHotkeys();
    fakes.keyboard->HoldOnly({});
    context.hotkeys.PollHotkeys();

    // A new window on the same context gets the keys again, and only it. The key was let go
    // while the records were off: the first poll after switching on sees it up.
    test::WholeWindow window(context);
    emit window.attachTimer().ticked();
    context.RefreshHotkeys();
    context.hotkeys.PollHotkeys();
    auto* jingLock = window.findChild<QAbstractButton*>(QStringLiteral("选择框98"));
    QSignalSpy clicks(jingLock, &QAbstractButton::clicked);
    fakes.keyboard->HoldOnly({VirtualKey::Alt, VirtualKey::F(1)});
    context.hotkeys.PollHotkeys();
    QCoreApplication::processEvents();
    QCOMPARE(clicks.count(), 1);
  }

  void nothingFiresWithAnotherWindowInFront() {
    test::FakePlatform fakes;
    AppContext context(fakes.Create());
    test::WholeWindow window(context);
    test::FakeGame game(*fakes.memory, *fakes.desktop);
    game.Start();
    emit window.attachTimer().ticked();
    fakes.desktop->SetForeground(fakes.desktop->AddWindow(1, "Notes", "notes"));
    context.RefreshHotkeys();

    auto* jingLock = window.findChild<QAbstractButton*>(QStringLiteral("选择框98"));
    QSignalSpy clicks(jingLock, &QAbstractButton::clicked);
    fakes.keyboard->HoldOnly({VirtualKey::Alt, VirtualKey::F(1)});
    context.hotkeys.PollHotkeys();
    fakes.keyboard->HoldOnly({});
    context.hotkeys.PollHotkeys();
    QCoreApplication::processEvents();
    QCOMPARE(clicks.count(), 0);
  }
};

}  // namespace vellmora

QTEST_MAIN(vellmora::WindowHotkeysTest)
#include "WindowHotkeysTest.moc"
