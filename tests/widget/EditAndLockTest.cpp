// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <array>
#include <span>
#include <vector>

#include "app/Lock.h"
#include "app/NumberEdit.h"
#include "app/NumberEntry.h"
#include "app/PartyMembers.h"
#include "app/Sounds.h"
#include "core/FormTimer.h"
#include "core/Session.h"
#include "core/TargetMemory.h"
#include "data/sounds/SoundClips.h"
#include "platform/fake/FakeProcessMemory.h"
#include "platform/fake/FakeSoundOutput.h"

namespace vellmora {

// The two mechanisms every feature page uses: edit boxes bound to game values, and locks.
class EditAndLockTest : public QObject {
  Q_OBJECT

 private slots:
  void showingAValueNeverWritesIt() {
    QWidget window;
    NumberEdit edit(QStringLiteral("编辑框3"), &window);
    QSignalSpy entered(&edit, &NumberEdit::entered);
    edit.ShowNumber(150);
    edit.ShowText(QStringLiteral("-1"));
    QCOMPARE(edit.text(), QStringLiteral("-1"));
    QCOMPARE(entered.count(), 0);
  }

  void thePlayersTypingWritesEveryChange() {
    QWidget window;
    NumberEdit edit(QStringLiteral("编辑框3"), &window);
    window.show();
    QSignalSpy entered(&edit, &NumberEdit::entered);
    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("12.9"));
    QCOMPARE(entered.count(), 4);  // "1", "12", "12.", "12.9"
    QCOMPARE(entered.last().at(0).toString(), QStringLiteral("12.9"));
    QCOMPARE(entered.last().at(1).toLongLong(), 12);
  }

  void aRefreshDoesNotOverwriteWhatThePlayerIsTyping() {
    QWidget window;
    NumberEdit edit(QStringLiteral("编辑框3"), &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("7"));
    edit.ShowNumber(99);
    QCOMPARE(edit.text(), QStringLiteral("7"));
    QTest::keyClick(&edit, Qt::Key_Return);  // editing finished: refreshes show again
    edit.ShowNumber(99);
    QCOMPARE(edit.text(), QStringLiteral("99"));
  }

  // A refresh fills boxes another page built, whatever kind of edit box they are.
  void showingInAnotherPagesBoxNeverFiresItsHandlers() {
    QWidget window;
    auto* plain = new QLineEdit(&window);
    auto* number = new NumberEdit(QStringLiteral("编辑框236"), &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy plainEdits(plain, &QLineEdit::textChanged);
    QSignalSpy numberEntered(number, &NumberEdit::entered);
    ShowInEdit(plain, QStringLiteral("1234567.5"));
    ShowInEdit(number, QStringLiteral("-1"));
    ShowInEdit(nullptr, QStringLiteral("3"));
    QCOMPARE(plain->text(), QStringLiteral("1234567.5"));
    QCOMPARE(number->text(), QStringLiteral("-1"));
    QCOMPARE(plainEdits.count(), 0);
    QCOMPARE(numberEntered.count(), 0);

    plain->setFocus();
    QTest::keyClicks(plain, QStringLiteral("8"));
    ShowInEdit(plain, QStringLiteral("0"));  // the player is typing there
    QCOMPARE(plain->text(), QStringLiteral("1234567.58"));
  }

  // Which members a party lock acts on: the membership bytes read in one transfer, or byte by
  // byte when the game's memory ends inside the run.
  void aPartyLockActsOnTheTravellingMembersItIsGiven() {
    constexpr int32_t kPid = 77;
    constexpr uint32_t kFlags = 0xC11124;
    const struct {
      const char* what;
      uint32_t mappedEnd;  // the game's memory ends here
      int chosen;
      bool wholeParty;
      std::vector<int> expected;
    } cases[] = {
        {"whole party", kFlags + 5, 0, true, {0, 2, 4}},
        {"chosen member travelling", kFlags + 5, 2, false, {2}},
        {"chosen member away", kFlags + 5, 1, false, {}},
        {"an enemy chosen means member 0", kFlags + 5, 7, false, {0}},
        {"memory ends after member 2", kFlags + 3, 0, true, {0, 2}},
        {"memory ends after member 0", kFlags + 1, 4, false, {}},
    };
    for (const auto& c : cases) {
      FakeProcessMemory fake;
      fake.MapRegion(kPid, kFlags - 0x124, c.mappedEnd - (kFlags - 0x124));
      // 1 travels, anything else does not; member 3 holds another value.
      const std::array<uint8_t, 5> flags = {1, 0, 1, 2, 1};
      for (uint32_t m = 0; m < 5; ++m) {
        fake.Poke(kPid, kFlags + m, std::as_bytes(std::span(&flags[m], 1)));
      }
      TargetMemory memory(fake);
      Session session;
      session.TargetPid = kPid;
      session.addresses.PartyMemberFlagsAddr = kFlags;
      QVERIFY2(LockedMembers(memory, session, c.chosen, c.wholeParty) == c.expected, c.what);
    }
  }

  void floatsShowTheirShortestPlainDecimalText() {
    const struct {
      float value;
      const char* text;
    } cases[] = {{1234567.5f, "1234567.5"}, {0.1f, "0.1"},        {-1.0f, "-1"},
                 {3e10f, "30000001024"},    {1e-7f, "0.0000001"}, {0.0f, "0"}};
    for (const auto& c : cases) {
      const QString text = FloatText(c.value);
      QCOMPARE(text, QString::fromLatin1(c.text));
      QCOMPARE(static_cast<float>(LeadingNumber(text)), c.value);  // reads back unchanged
    }
    NumberEdit edit(QStringLiteral("编辑框24"), nullptr);
    edit.ShowFloat(1234567.5f);
    QCOMPARE(edit.text(), QStringLiteral("1234567.5"));
  }

  void enterTextIsTypingDoneByTheTool() {
    QWidget window;
    NumberEdit edit(QStringLiteral("编辑框42"), &window);
    QSignalSpy entered(&edit, &NumberEdit::entered);
    edit.EnterText(QStringLiteral("255"));
    QCOMPARE(edit.text(), QStringLiteral("255"));
    QCOMPARE(entered.count(), 1);
    QCOMPARE(entered.last().at(1).toLongLong(), 255);
  }

  void toggleLockFollowsTheTimerNotTheCheckMark() {
    FakeSoundOutput output;
    Sounds sounds(&output);
    FormTimer timer(QStringLiteral("时钟3"), 0, nullptr);
    QCheckBox box(QStringLiteral("精"));
    ConnectLock(box, timer, sounds);

    box.click();  // the click checks the box; the lock agrees and starts
    QCOMPARE(timer.period(), kLockPeriodMs);
    QVERIFY(box.isChecked());
    QCOMPARE(output.PlayCount(OnSoundClip()), 1);

    box.setChecked(false);  // a check mark out of step with the timer ...
    box.click();            // ... is put right: the running lock switches off
    QCOMPARE(timer.period(), 0);
    QVERIFY(!box.isChecked());
    QCOMPARE(output.PlayCount(OffSoundClip()), 1);
    QCOMPARE(output.PlayCount(OnSoundClip()), 1);

    ToggleLock(timer, box, sounds);  // as a hotkey would, without a click
    QCOMPARE(timer.period(), kLockPeriodMs);
    QVERIFY(box.isChecked());
    QCOMPARE(output.Plays().size(), size_t{3});
  }

  void aRunningLockTicksTwiceASecond() {
    FormTimer timer(QStringLiteral("时钟3"), 0, nullptr);
    QSignalSpy ticks(&timer, &FormTimer::ticked);
    Sounds silent(nullptr);
    QCheckBox box;
    ToggleLock(timer, box, silent);
    QVERIFY(ticks.wait(1500));
    ToggleLock(timer, box, silent);
    ticks.clear();
    QTest::qWait(700);
    QCOMPARE(ticks.count(), 0);
  }
};

}  // namespace vellmora

QTEST_MAIN(vellmora::EditAndLockTest)
#include "EditAndLockTest.moc"
