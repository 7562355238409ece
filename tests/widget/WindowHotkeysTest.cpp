#include <QAbstractButton>
#include <QSignalSpy>
#include <QtTest>

#include "app/MainWindow.h"
#include "hotkeys/HotkeyTable.h"
#include "platform/fake/FakeKeyboard.h"
#include "tests/fixtures/FakeGame.h"
#include "tests/fixtures/FakePlatform.h"

namespace vellmora {

// The hotkey table against the real window: with the game in front, every combination
// whose page is built clicks its control exactly once, through the window's refresh.
class WindowHotkeysTest : public QObject {
  Q_OBJECT

  // The rows whose controls the party, battle and miscellaneous pages build.
  static QStringList BuiltControls() {
    QStringList names;
    for (int box :
         {98, 99, 100, 101, 102, 103, 104, 105, 112, 84,  85,  86, 87, 88,  89,  90,  91,  1,  2,
          3,  78, 79,  80,  81,  82,  83,  93,  94,  106, 107, 95, 96, 108, 109, 110, 111, 115}) {
      names << QStringLiteral("选择框%1").arg(box);
    }
    for (int button : {42, 46, 47, 69, 16}) {
      names << QStringLiteral("超级按钮%1").arg(button);
    }
    // The miscellaneous pages' rows.
    for (int box : {122, 123, 124, 129, 132}) {
      names << QStringLiteral("选择框%1").arg(box);
    }
    for (int button : {57, 59, 60, 61, 62, 63, 64}) {
      names << QStringLiteral("超级按钮%1").arg(button);
    }
    return names;
  }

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
  void everyBuiltRowClicksItsControlOnceWithTheGameInFront() {
    test::FakePlatform fakes;
    AppContext context(fakes.Create());
    MainWindow window(context);
    test::FakeGame game(*fakes.memory, *fakes.desktop);
    game.Start();
    emit window.attachTimer().ticked();  // attached
    fakes.desktop->SetForeground(game.window());
    context.RefreshHotkeys();

    const QStringList built = BuiltControls();
    int pressed = 0;
    for (const HotkeyBinding& binding : HotkeyTable()) {
      const QString name = binding.control.toString();
      if (!built.contains(name)) {
        continue;
      }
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
    QCOMPARE(pressed, built.size());
  }

  void nothingFiresWithAnotherWindowInFront() {
    test::FakePlatform fakes;
    AppContext context(fakes.Create());
    MainWindow window(context);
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
