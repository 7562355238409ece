// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "core/Session.h"
#include "core/WindowDiscovery.h"
#include "hotkeys/ControlClicker.h"
#include "hotkeys/GameHotkeys.h"
#include "hotkeys/HotkeyEngine.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeKeyboard.h"

namespace vellmora {

// Presses on a window: the bound control's click runs once, on the window's
// thread, after the poll.
class HotkeyWidgetTest : public QObject {
  Q_OBJECT

 private:
  struct Harness {
    Harness() {
      lockBox->setObjectName(QStringLiteral("选择框98"));
      actionButton->setObjectName(QStringLiteral("超级按钮56"));
      session.TargetPid = 4242;
      desktop.SetForeground(desktop.AddWindow(4242, "QRX7A--NORVANTA.sh", "QRX7A--NORVANTA.sh"));
      hotkeys.RefreshHotkeys();
    }

    // One poll with exactly `held` down; what it posted is not delivered yet.
    void Poll(const std::vector<int>& held) {
      keyboard.HoldOnly(held);
      engine.PollHotkeys();
    }

    QWidget window;
    QCheckBox* lockBox = new QCheckBox(QStringLiteral("精"), &window);
    QPushButton* actionButton = new QPushButton(QStringLiteral("经验\\2"), &window);
    FakeKeyboard keyboard;
    FakeDesktop desktop;
    WindowDiscovery discovery{desktop};
    Session session;
    HotkeyEngine engine{keyboard};
    WidgetControlClicker clicker{window};
    GameHotkeys hotkeys{engine, desktop, discovery, session, clicker};
  };

  static constexpr int kAlt = VirtualKey::Alt;
  static constexpr int kCtrl = VirtualKey::Ctrl;
  static constexpr int kF1 = VirtualKey::F(1);

 private slots:
  void pressTogglesTheLockBoxOnceAfterThePoll() {
    Harness h;
    QSignalSpy clicks(h.lockBox, &QCheckBox::clicked);
    h.Poll({kAlt, kF1});
    QCOMPARE(clicks.count(), 0);  // posted, not run inside the poll
    QVERIFY(!h.lockBox->isChecked());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(clicks.count(), 1);
    QVERIFY(h.lockBox->isChecked());

    for (int tick = 0; tick < 5; ++tick) {
      h.Poll({kAlt, kF1});
    }
    QCoreApplication::sendPostedEvents();
    QCOMPARE(clicks.count(), 1);  // held, not repeated

    h.Poll({kAlt});
    h.Poll({kAlt, kF1});
    QCoreApplication::sendPostedEvents();
    QCOMPARE(clicks.count(), 2);
    QVERIFY(!h.lockBox->isChecked());
  }

  void pressRunsTheButtonsAction() {
    Harness h;
    QSignalSpy clicks(h.actionButton, &QPushButton::clicked);
    h.Poll({kCtrl, '3'});
    QCoreApplication::sendPostedEvents();
    QCOMPARE(clicks.count(), 1);
  }

  void aControlBuiltLaterAnswersItsKeysWithoutReregistration() {
    Harness h;
    QSignalSpy lockClicks(h.lockBox, &QCheckBox::clicked);
    h.Poll({kCtrl, kF1});  // bound to 选择框99, not built yet
    QCoreApplication::sendPostedEvents();
    QCOMPARE(lockClicks.count(), 0);

    auto* laterBox = new QCheckBox(QStringLiteral("气"), &h.window);
    laterBox->setObjectName(QStringLiteral("选择框99"));
    h.Poll({kCtrl});
    h.Poll({kCtrl, kF1});
    QCoreApplication::sendPostedEvents();
    QVERIFY(laterBox->isChecked());
    QCOMPARE(lockClicks.count(), 0);
  }

  void theRunningPollClicksWhileTheWindowRuns() {
    Harness h;
    QSignalSpy clicks(h.lockBox, &QCheckBox::clicked);
    h.keyboard.HoldOnly({kAlt, kF1});
    QTRY_COMPARE(clicks.count(), 1);
    h.keyboard.HoldOnly({});
  }
};

}  // namespace vellmora

QTEST_MAIN(vellmora::HotkeyWidgetTest)
#include "HotkeyWidgetTest.moc"
