// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QStringList>

#include "core/AttachMonitor.h"
#include "core/TargetMemory.h"
#include "core/WindowDiscovery.h"
#include "tests/fixtures/FakeGame.h"

namespace vellmora {
namespace {

using State = AttachMonitor::State;

class AttachMonitorTest : public ::testing::Test {
 protected:
  AttachMonitorTest() {
    session_.expectedVersion = QStringLiteral("QRX7A v1.2");
    QObject::connect(&monitor_, &AttachMonitor::statusShown,
                     [this](const QString& text) { events_ << text; });
    QObject::connect(&monitor_, &AttachMonitor::attached, [this] { events_ << "attached"; });
    QObject::connect(&monitor_, &AttachMonitor::detached, [this] { events_ << "detached"; });
  }

  QStringList Tick() {
    events_.clear();
    monitor_.AttachTick();
    return events_;
  }

  FakeProcessMemory fakeMemory_;
  FakeDesktop desktop_;
  test::FakeGame game_{fakeMemory_, desktop_};
  TargetMemory memory_{fakeMemory_};
  WindowDiscovery discovery_{desktop_};
  Session session_;
  AttachMonitor monitor_{session_, discovery_, memory_};
  QStringList events_;
};

TEST_F(AttachMonitorTest, WaitsWhileNoGameRuns) {
  EXPECT_EQ(Tick(), (QStringList{"等待游戏运行", "detached"}));
  EXPECT_EQ(monitor_.state(), State::Waiting);
  EXPECT_EQ(session_.TargetPid, 0);
  EXPECT_EQ(session_.addresses, AddressTable{});
}

TEST_F(AttachMonitorTest, AttachesAndResolvesTheWholeAddressTable) {
  game_.Start();
  EXPECT_EQ(Tick(), (QStringList{"attached", "VellmoraV1.2版运行中"}));
  EXPECT_EQ(monitor_.state(), State::Attached);
  EXPECT_EQ(session_.TargetPid, test::FakeGame::kPid);

  const AddressTable& a = session_.addresses;
  EXPECT_EQ(a.LeaderSlotAddr, test::FakeGame::kLeaderSlotBase + 0x17c);
  EXPECT_EQ(a.CompendiumMoveAddr, 0x994500u);
  EXPECT_EQ(a.PlayTimeAddr, 0xC01D10u);
  EXPECT_EQ(a.EquipAddr, 0xC0F23Cu);
  EXPECT_EQ(a.AffinityAddr, 0xC0EE7Cu);
  EXPECT_EQ(a.CompendiumPtrAddr, 0xC10CB4u);
  EXPECT_EQ(a.InterfacePtrAddr, 0xF7D718u);
  EXPECT_EQ(a.MainMenuIconFlagAddr, 0x458993u);
  EXPECT_EQ(a.PartyAddr, 0xC0F160u);
  EXPECT_EQ(a.BattleAddr, 0xC01CE8u);
  EXPECT_EQ(a.ActorTableAddr, 0xC11134u);
  EXPECT_EQ(a.OutdoorObjectAddr, 0xC39CF8u);
  EXPECT_EQ(a.GameModeAddr, 0xF7D71Cu);
  EXPECT_EQ(a.TitleAddr, 0x228FFD0u);
  EXPECT_EQ(a.MusicVolumeAddr, 0x21152C14u);
}

TEST_F(AttachMonitorTest, LeaderSlotFollowsTheGameOnEveryTick) {
  game_.Start();
  Tick();
  game_.PokeU32(0xC01CDC, 0x2001200);
  Tick();
  EXPECT_EQ(session_.addresses.LeaderSlotAddr, 0x2001200u + 0x17c);
  // An unreadable pointer leaves -1 + 0x17c.
  fakeMemory_.MapRegion(game_.pid(), 0xC01000, 0x100);
  Tick();
  EXPECT_EQ(session_.addresses.LeaderSlotAddr, 0x17Bu);
}

TEST_F(AttachMonitorTest, WindowLeftBehindByAGameThatEndedIsNoGame) {
  game_.Start();
  Tick();
  ASSERT_EQ(monitor_.state(), State::Attached);
  // Killed: its process is gone while the display still lists its window.
  fakeMemory_.RemoveProcess(game_.pid());
  EXPECT_EQ(Tick(), (QStringList{"等待游戏运行", "detached"}));
  EXPECT_EQ(monitor_.state(), State::Waiting);
}

TEST_F(AttachMonitorTest, AnotherVersionIsReportedAndLeftAlone) {
  game_.Start("QRX7A v1.1");
  EXPECT_EQ(Tick(), (QStringList{"未知版本游戏运行中不能修改"}));
  EXPECT_EQ(monitor_.state(), State::WrongVersion);
  EXPECT_EQ(session_.TargetPid, test::FakeGame::kPid);  // taken even so
  EXPECT_EQ(session_.addresses, AddressTable{});
}

TEST_F(AttachMonitorTest, VersionMustMatchWholeAndCaseSensitively) {
  for (const char* version : {"QRX7A v1.2x", "qrx7a v1.2", "QRX7A v1.", ""}) {
    FakeProcessMemory memory;
    FakeDesktop desktop;
    test::FakeGame game(memory, desktop);
    game.Start(version);
    TargetMemory target(memory);
    WindowDiscovery discovery(desktop);
    AttachMonitor monitor(session_, discovery, target);
    monitor.AttachTick();
    EXPECT_EQ(monitor.state(), State::WrongVersion) << '"' << version << '"';
  }
}

TEST_F(AttachMonitorTest, RefusedPermissionHasItsOwnStatus) {
  game_.Start();
  fakeMemory_.DenyAccess(game_.pid());
  EXPECT_EQ(Tick(), (QStringList{"无权限读写游戏内存"}));
  EXPECT_EQ(monitor_.state(), State::AccessDenied);
  EXPECT_EQ(session_.addresses, AddressTable{});
}

TEST_F(AttachMonitorTest, WindowOfAnotherClassIsIgnored) {
  desktop_.AddWindow(99, "SomethingElse", "QRX7A--NORVANTA.sh");
  desktop_.AddWindow(98, "QRX7A--NORVANTA.sh", "untitled");
  Tick();
  EXPECT_EQ(monitor_.state(), State::Waiting);
}

TEST_F(AttachMonitorTest, StaysAttachedWhileTheGameIsMinimisedOrRunsUnderWine) {
  game_.Start();
  Tick();
  desktop_.SetVisible(game_.window(), false);
  desktop_.SetMinimised(game_.window(), true);
  EXPECT_EQ(Tick(), (QStringList{"attached", "VellmoraV1.2版运行中"}));
  EXPECT_EQ(monitor_.state(), State::Attached);
  // Hidden without being minimised (withdrawn): gone.
  desktop_.SetMinimised(game_.window(), false);
  EXPECT_EQ(Tick(), (QStringList{"等待游戏运行", "detached"}));

  // The same game under Wine: its window's class is the program's file name.
  FakeProcessMemory wineMemory;
  FakeDesktop wineDesktop;
  test::FakeGame wineGame(wineMemory, wineDesktop);
  wineGame.Start("QRX7A v1.2", 7070, "qrx7a.exe");
  wineDesktop.AddWindow(7171, "notepad.exe", "Untitled - Notepad");
  TargetMemory target(wineMemory);
  WindowDiscovery discovery(wineDesktop);
  Session session;
  session.expectedVersion = QStringLiteral("QRX7A v1.2");
  AttachMonitor monitor(session, discovery, target);
  monitor.AttachTick();
  EXPECT_EQ(monitor.state(), State::Attached);
  EXPECT_EQ(session.TargetPid, 7070);
}

TEST_F(AttachMonitorTest, GameExitAndRestartWithANewProcess) {
  game_.Start();
  Tick();
  game_.Stop();
  EXPECT_EQ(Tick(), (QStringList{"等待游戏运行", "detached"}));
  // The last game's id and addresses are kept; their reads now simply fail.
  EXPECT_EQ(session_.TargetPid, test::FakeGame::kPid);
  EXPECT_EQ(session_.addresses.PartyAddr, 0xC0F160u);

  test::FakeGame restarted(fakeMemory_, desktop_);
  restarted.Start("QRX7A v1.2", 5151);
  restarted.PokeU32(0xC01CDC, 0x2001400);
  EXPECT_EQ(Tick(), (QStringList{"attached", "VellmoraV1.2版运行中"}));
  EXPECT_EQ(session_.TargetPid, 5151);
  EXPECT_EQ(session_.addresses.LeaderSlotAddr, 0x2001400u + 0x17c);
}

// The game's process is the owner its window was listed with: the tick asks for no owner
// again (under Wine each question is a request to the Wine server).
TEST_F(AttachMonitorTest, TakesTheGameFromTheOwnerItsWindowWasListedWith) {
  game_.Start("QRX7A v1.2", 6161);
  desktop_.AddWindow(7272, "QRX7A--NORVANTA.sh", "another title");
  EXPECT_EQ(Tick(), (QStringList{"attached", "VellmoraV1.2版运行中"}));
  EXPECT_EQ(session_.TargetPid, 6161);
  EXPECT_EQ(desktop_.ownerAskCount(), 0);
}

TEST_F(AttachMonitorTest, StateChangeIsSignalledOncePerChange) {
  QList<State> changes;
  QObject::connect(&monitor_, &AttachMonitor::stateChanged, [&](State state) { changes << state; });
  Tick();
  Tick();
  game_.Start();
  Tick();
  Tick();
  EXPECT_EQ(changes, (QList<State>{State::Waiting, State::Attached}));
}

}  // namespace
}  // namespace vellmora
