// SPDX-License-Identifier: GPL-3.0-or-later
// The item editor on the real Linux backend against vellmora-sim: a record is loaded from the
// stand-in's item table and a field typed by the player is read back from its memory by an
// independent reader.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <cstring>

#include "app/AppContext.h"
#include "app/NumberEdit.h"
#include "app/PageLayout.h"
#include "platform/SystemPlatform.h"
#include "program/MainWindow.h"
#include "tests/e2e/E2ESupport.h"
#include "tests/fixtures/WholeWindow.h"
#include "tests/support/ProcMem.h"
#include "tests/support/SimProcess.h"

namespace vellmora {
namespace {

// A record's address is its table's start plus row times stride, and the remaining constants are
// field offsets inside a record. Item row 42 starts at 0x9D8ED0 + 42 * 0x320 = 0x9E1210, so its
// price is at 0x9E1470.
constexpr uint32_t kItemTable = 0x9D8ED0;
constexpr uint32_t kItemStride = 0x320;
constexpr uint32_t kPrice = 0x260;
constexpr uint32_t kEnemyTable = 0x977A94;
constexpr uint32_t kEnemyStride = 0x354;
constexpr uint32_t kEnemyLevel = 0x274;
constexpr uint32_t kSkillTable = 0x9A144C;
constexpr uint32_t kSkillStride = 0x2F8;
constexpr uint32_t kSkillQiCost = 0x294;
constexpr uint32_t kComboTable = 0xA3CED0;
constexpr uint32_t kComboStride = 0x27c;
constexpr uint32_t kComboPositions = 0x34;

// Chinese text arrives as an input method's commit, as it does from a player's IME.
void CommitText(QWidget* widget, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  // sendEvent delivers the event before it returns, so the text is already in the widget when the
  // next step runs.
  QApplication::sendEvent(widget, &event);
}

// Each test gets its own window and its own simulator process. The editor works through the
// window, while the checks read the process by pid, so an expected value does not pass through the
// code under test. The window holds a reference to the context, so context_ has to stay declared
// before window_.
class GameTablesE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      // A skip in SetUp also keeps the test body from running, so no test goes on without a
      // started process.
      GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    ASSERT_TRUE(sim_.Start({})) << sim_.error();
    auto* status = window_.findChild<QLabel*>(QStringLiteral("透明标签13"));
    // The window is built before the process starts, so attaching happens later in the event loop.
    // The tests need an attached game, and a wait of more than 5000 ms fails here and keeps the
    // body from running.
    ASSERT_TRUE(test::WaitUntil(
        [&] { return status->text() == QStringLiteral("VellmoraV1.2版运行中"); }, 5000));
  }

  // The player opens a page (its controls are made on the first visit).
  void OpenPage(int page) {
    window_.show();
    window_.pages().setCurrentIndex(page);
  }

  // The result is null for a control that has not been made yet. The helpers below use it at once,
  // so OpenPage has to come first.
  template <typename T>
  T* Find(const char* name) {
    return window_.findChild<T*>(QString::fromUtf8(name));
  }
  void ClickRow(const char* list, int row) {
    auto* view = Find<QTreeWidget>(list);
    view->setCurrentItem(view->topLevelItem(row));
  }
  void Type(const char* name, const QString& text) {
    auto* edit = Find<NumberEdit>(name);
    edit->setFocus();
    // The loaded value is selected so that the commit replaces it; without this the new digits
    // would be joined to the old ones.
    edit->selectAll();
    CommitText(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  AppContext context_{CreateSystemPlatform()};
  test::WholeWindow window_{context_};
  test::SimProcess sim_;
};

TEST_F(GameTablesE2ETest, ItemPriceTypedInTheEditorChangesTheStandInsItemTable) {
  const pid_t pid = sim_.pid();
  constexpr int kRow = 42;
  const uint32_t record = kItemTable + kRow * kItemStride;
  // The snapshot is taken before the page is opened, so a write made while the page or the row
  // loads would show in the comparison below.
  const auto before = test::ReadProcMem(pid, record, kItemStride);
  ASSERT_TRUE(before);

  OpenPage(kItemParamsPage);
  // The list shows the names the stand-in holds, and loading a row writes nothing.
  Find<QAbstractButton>("超级按钮51")->click();
  const auto name = test::ReadCString(pid, record + 4, 32);
  ASSERT_TRUE(name);
  ClickRow("超级列表框3", kRow);
  // The price is shown as a signed number, so the raw 32 bits are cast before the comparison;
  // 0xFFFFFFFF would have to read -1.
  EXPECT_EQ(Find<QLineEdit>("编辑框90")->text().toLongLong(),
            static_cast<int32_t>(*test::ReadU32(pid, record + kPrice)));
  EXPECT_EQ(test::ReadProcMem(pid, record, kItemStride), before);
  QStringDecoder gbk("GBK");
  const QString shownName = Find<QTreeWidget>("超级列表框3")->topLevelItem(kRow)->text(0);
  EXPECT_FALSE(shownName.isEmpty());
  EXPECT_EQ(shownName, gbk.decode(QByteArray::fromStdString(*name)));

  Type("编辑框90", QStringLiteral("98765"));
  EXPECT_EQ(test::ReadU32(pid, record + kPrice), 98765u);
  // Nothing else of the record moved.
  auto after = *test::ReadProcMem(pid, record, kItemStride);
  // The expected record is the old one with just the four bytes at 0x260 replaced, which catches a
  // write that is too wide or misplaced anywhere in the 0x320 bytes.
  auto expected = *before;
  const uint32_t price = 98765;
  std::memcpy(expected.data() + kPrice, &price, 4);
  EXPECT_EQ(after, expected);
}

TEST_F(GameTablesE2ETest, EnemyLevelTypedInTheEditorChangesTheStandInsEnemyTable) {
  const pid_t pid = sim_.pid();
  constexpr int kRow = 6;
  OpenPage(kEnemyParamsPage);
  ClickRow("超级列表框2", kRow);
  Type("编辑框66", QStringLiteral("77"));
  // Row 6 starts at 0x977A94 + 6 * 0x354 = 0x978E8C, and its level is at 0x979100.
  EXPECT_EQ(test::ReadU32(pid, kEnemyTable + kRow * kEnemyStride + kEnemyLevel), 77u);
}

TEST_F(GameTablesE2ETest, SkillCostTypedInTheEditorChangesTheStandInsSkillTable) {
  const pid_t pid = sim_.pid();
  constexpr int kRow = 3;
  const uint32_t record = kSkillTable + kRow * kSkillStride;
  OpenPage(kSkillParamsPage);
  ClickRow("超级列表框5", kRow);
  // This field lies 0x1c bytes before the address used as the record's start, so for row 3 it is
  // read at 0x9A1D34 - 0x1c = 0x9A1D18.
  EXPECT_EQ(Find<QLineEdit>("编辑框117")->text().toLongLong(),
            static_cast<int32_t>(*test::ReadU32(pid, record - 0x1c)));
  Type("编辑框134", QStringLiteral("77"));
  EXPECT_EQ(test::ReadU32(pid, record + kSkillQiCost), 77u);
}

TEST_F(GameTablesE2ETest, CombinedAttackPositionChosenInTheEditorChangesTheStandInsTable) {
  const pid_t pid = sim_.pid();
  constexpr int kRow = 2;
  const uint32_t record = kComboTable + kRow * kComboStride;
  OpenPage(kComboParamsPage);
  ClickRow("超级列表框6", kRow);
  auto* position = Find<QComboBox>("组合框167");
  // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
  // the test emits it itself.
  position->setCurrentIndex(3);
  emit position->activated(3);
  EXPECT_EQ(test::ReadU8(pid, record + kComboPositions), uint8_t{3});  // "风"
}

}  // namespace
}  // namespace vellmora

int main(int argc, char* argv[]) {
  return vellmora::test::RunOffscreenTests(argc, argv);
}
