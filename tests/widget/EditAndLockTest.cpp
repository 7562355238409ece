// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <array>
#include <memory>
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
    TimerBeats beats;
    FormTimer timer(QStringLiteral("时钟3"), 0, beats, nullptr);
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

  // The timers of one period share one beat: on it they tick in the order they were started,
  // each while it runs, between the beat's start and end (where the gathered reads live).
  void timersOfOnePeriodTickOnOneBeatInTheOrderTheyStarted() {
    constexpr int kPeriod = 40;
    constexpr int kOtherPeriod = 70;
    TimerBeats beats;
    QStringList seen;
    connect(&beats, &TimerBeats::beatStarting, &beats, [&](int period) {
      if (period == kPeriod)
        seen << QStringLiteral("begin");
    });
    connect(&beats, &TimerBeats::beatEnded, &beats, [&](int period) {
      if (period == kPeriod)
        seen << QStringLiteral("end");
    });
    std::vector<std::unique_ptr<FormTimer>> timers;
    for (const char* name : {"时钟3", "时钟4", "时钟5", "时钟10", "时钟11"}) {
      timers.push_back(std::make_unique<FormTimer>(QString::fromUtf8(name), 0, beats, nullptr));
      FormTimer* timer = timers.back().get();
      connect(timer, &FormTimer::ticked, timer, [&seen, timer] { seen << timer->objectName(); });
    }
    FormTimer& t3 = *timers[0];
    FormTimer& t4 = *timers[1];
    FormTimer& t5 = *timers[2];
    FormTimer& t10 = *timers[3];
    FormTimer& t11 = *timers[4];
    const auto nextBeat = [&] {
      QSignalSpy ended(&beats, &TimerBeats::beatEnded);
      const bool came = QTest::qWaitFor(
          [&] {
            return std::any_of(ended.begin(), ended.end(), [](const QList<QVariant>& signal) {
              return signal.at(0).toInt() == kPeriod;
            });
          },
          2000);
      const QStringList beat = seen.mid(seen.lastIndexOf(QStringLiteral("begin")));
      seen.clear();
      return came ? beat : QStringList{QStringLiteral("no beat")};
    };

    t5.setPeriod(kPeriod);
    t3.setPeriod(kPeriod);
    t10.setPeriod(kOtherPeriod);  // a beat of its own
    t4.setPeriod(kPeriod);
    QCOMPARE(beats.RunningPeriods(), (std::vector<int>{kPeriod, kOtherPeriod}));
    nextBeat();  // the first beat may have begun before the last start
    QCOMPARE(nextBeat(), (QStringList{"begin", "时钟5", "时钟3", "时钟4", "end"}));

    // Stopped: gone from the beat; started again: last; given its own period again: in place.
    t3.setPeriod(0);
    t5.setPeriod(0);
    t5.setPeriod(kPeriod);
    t4.setPeriod(kPeriod);
    nextBeat();
    QCOMPARE(nextBeat(), (QStringList{"begin", "时钟4", "时钟5", "end"}));
    QVERIFY(t4.isRunning() && !t3.isRunning());

    // Moved to another period: off this beat.
    t4.setPeriod(kOtherPeriod);
    t11.setPeriod(kPeriod);
    nextBeat();
    QCOMPARE(nextBeat(), (QStringList{"begin", "时钟5", "时钟11", "end"}));

    for (auto& timer : timers) {
      timer->setPeriod(0);
    }
    QVERIFY(beats.RunningPeriods().empty());
  }

  // A tick that switches timers acts from the next beat on: a timer it stops does not tick
  // later on the same beat, one it starts (or starts again) ticks first on the next beat.
  void aTickThatSwitchesTimersActsFromTheNextBeat() {
    constexpr int kPeriod = 40;
    TimerBeats beats;
    FormTimer first(QStringLiteral("时钟20"), 0, beats, nullptr);
    FormTimer stopped(QStringLiteral("时钟21"), 0, beats, nullptr);
    FormTimer started(QStringLiteral("时钟22"), 0, beats, nullptr);
    FormTimer restarted(QStringLiteral("时钟43"), 0, beats, nullptr);
    QStringList seen;
    int firstTicks = 0;
    for (FormTimer* timer : {&first, &stopped, &started, &restarted}) {
      connect(timer, &FormTimer::ticked, timer, [&seen, timer] { seen << timer->objectName(); });
    }
    connect(&first, &FormTimer::ticked, &first, [&] {
      if (++firstTicks == 2) {
        stopped.setPeriod(0);
        started.setPeriod(kPeriod);
        restarted.setPeriod(0);
        restarted.setPeriod(kPeriod);
      }
    });
    first.setPeriod(kPeriod);
    stopped.setPeriod(kPeriod);
    restarted.setPeriod(kPeriod);
    QVERIFY(QTest::qWaitFor([&] { return firstTicks == 3; }, 2000));
    QCOMPARE(seen, (QStringList{"时钟20", "时钟21", "时钟43",  // beat 1
                                "时钟20",                      // beat 2: switched by 时钟20
                                "时钟20", "时钟22", "时钟43"}));
  }

  // Beats whose periods divide one another tick on one wake-up, whichever started first
  // (the attach tick's 1000 ms beat starts before any lock's 500 ms one): every beat of it
  // begins before the first tick, the shortest first. Left alone, a beat goes on by itself.
  void beatsWhosePeriodsDivideOneAnotherTickOnOneWakeUp() {
    constexpr int kShort = 40;
    constexpr int kLong = 80;
    for (const bool longFirst : {true, false}) {
      TimerBeats beats;
      FormTimer lock(QStringLiteral("时钟3"), 0, beats, nullptr);
      FormTimer attach(QStringLiteral("时钟999"), 0, beats, nullptr);
      QStringList seen;
      std::vector<std::vector<int>> wakes;
      connect(&beats, &TimerBeats::wakeStarting, &beats, [&](const std::vector<int>& periods) {
        wakes.push_back(periods);
        seen << QStringLiteral("wake");
      });
      connect(&beats, &TimerBeats::beatStarting, &beats,
              [&](int period) { seen << QStringLiteral("begin %1").arg(period); });
      connect(&beats, &TimerBeats::beatEnded, &beats,
              [&](int period) { seen << QStringLiteral("end %1").arg(period); });
      connect(&beats, &TimerBeats::wakeEnded, &beats, [&] { seen << QStringLiteral("woken"); });
      for (FormTimer* timer : {&lock, &attach}) {
        connect(timer, &FormTimer::ticked, timer, [&seen, timer] { seen << timer->objectName(); });
      }
      const auto waitForWakes = [&](size_t count) {
        wakes.clear();
        seen.clear();
        return QTest::qWaitFor([&] { return wakes.size() >= count; }, 3000);
      };

      if (longFirst) {
        attach.setPeriod(kLong);
        QTest::qWait(25);  // the lock comes on between two attach ticks
        lock.setPeriod(kShort);
      } else {
        lock.setPeriod(kShort);
        QTest::qWait(25);
        attach.setPeriod(kLong);
      }
      QVERIFY(waitForWakes(3));  // both on their first ticks
      QVERIFY(waitForWakes(6));
      const std::vector<int> both{kShort, kLong};
      for (size_t i = 0; i < wakes.size(); ++i) {
        QVERIFY2(wakes[i] == both || wakes[i] == std::vector<int>{kShort},
                 qPrintable(seen.join(' ')));
        if (i > 0) {
          QVERIFY2(wakes[i] != wakes[i - 1], qPrintable(seen.join(' ')));  // every second one
        }
      }
      const qsizetype together = seen.indexOf(QStringLiteral("begin 80"));
      QVERIFY(together > 0);
      QCOMPARE(seen.mid(together - 2, 8), (QStringList{"wake", "begin 40", "begin 80", "时钟3",
                                                       "时钟999", "end 80", "end 40", "woken"}));

      // The lock switched off: the attach tick goes on by itself.
      lock.setPeriod(0);
      QVERIFY(waitForWakes(2));
      QCOMPARE(wakes, (std::vector<std::vector<int>>{{kLong}, {kLong}}));
      QCOMPARE(beats.RunningPeriods(), std::vector<int>{kLong});
      // On again, and the attach tick stopped: the lock goes on by itself.
      lock.setPeriod(kShort);
      QVERIFY(waitForWakes(2));
      attach.setPeriod(0);
      QVERIFY(waitForWakes(2));
      QCOMPARE(wakes, (std::vector<std::vector<int>>{{kShort}, {kShort}}));
      QCOMPARE(beats.RunningPeriods(), std::vector<int>{kShort});
    }
  }

  void aRunningLockTicksTwiceASecond() {
    TimerBeats beats;
    FormTimer timer(QStringLiteral("时钟3"), 0, beats, nullptr);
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
