// SPDX-License-Identifier: GPL-3.0-or-later
#include "party/TitlesGroup.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/AppContext.h"
#include "app/NumberEdit.h"
#include "core/FieldBatch.h"

namespace vellmora {

namespace {

constexpr uint32_t kMasterCountOffset = 0x14;  // from the leader index

// The form's three blocks of rows: each row names one of the game's titles and carries its
// counters' boxes (0: none). In the first two blocks a title has two counters, in the third
// one; the third block's last row is the grand-master count.
struct TitleRow {
  const char* title;
  int firstBox;
  int secondBox;
};
constexpr int kBlockRows = 14;
constexpr TitleRow kRows[3][kBlockRows] = {
    {{"初出茅庐", 1, 29},
     {"小有名气", 2, 30},
     {"名动一方", 3, 31},
     {"威震江湖", 4, 32},
     {"一代宗师", 5, 33},
     {"百战不殆", 6, 34},
     {"常胜将军", 7, 35},
     {"水灵之主", 18, 46},
     {"火灵之主", 19, 47},
     {"风灵之主", 20, 48},
     {"雷灵之主", 21, 49},
     {"土灵之主", 22, 50},
     {"五行调和", 23, 51},
     {"灵珠使者", 24, 52}},
    {{"铁壁铜墙", 13, 41},
     {"金刚不坏", 14, 42},
     {"妙手回春", 15, 43},
     {"悬壶济世", 16, 44},
     {"起死回生", 17, 45},
     {"斩妖除魔", 8, 36},
     {"降龙伏虎", 9, 37},
     {"驱邪使者", 10, 38},
     {"荡魔真人", 11, 39},
     {"除恶务尽", 12, 40},
     {"腰缠万贯", 25, 53},
     {"富甲一方", 26, 54},
     {"挥金如土", 27, 55},
     {"锱铢必较", 28, 0}},
    {{"身轻如燕", 56, 0},
     {"逃跑专家", 57, 0},
     {"临危不乱", 58, 0},
     {"绝处逢生", 59, 0},
     {"愈挫愈勇", 60, 0},
     {"百折不挠", 61, 0},
     {"好事之徒", 62, 0},
     {"小游戏王", 63, 0},
     {"钓鱼高手", 64, 0},
     {"棋坛圣手", 65, 0},
     {"通关达人", 66, 0},
     {"五灵宗师次数", 67, 0}},
};

}  // namespace

TitlesGroup::TitlesGroup(AppContext& context, QWidget* parent)
    : QGroupBox(parent), context_(context) {
  createWidgets();
  connectWidgets();
}

void TitlesGroup::createWidgets() {
  for (int box = 1; box <= kBoxCount; ++box) {
    boxes_[box - 1] = new NumberEdit(QStringLiteral("称号编辑框%1").arg(box), this);
    boxes_[box - 1]->setMaximumWidth(60);
  }
  refreshButton_ = new QPushButton(QStringLiteral("读取称号数值"), this);
  refreshButton_->setObjectName(QStringLiteral("超级按钮15"));
  auto* fillTables = new QPushButton(QStringLiteral("注册循环组件"), this);
  fillTables->setObjectName(QStringLiteral("超级按钮74"));

  auto* grid = new QGridLayout(this);
  grid->setVerticalSpacing(3);
  for (int block = 0; block < 3; ++block) {
    const int column0 = block * 4;
    for (int row = 0; row < kBlockRows; ++row) {
      const TitleRow& title = kRows[block][row];
      if (title.title == nullptr) {
        continue;  // the third block's last rows hold the buttons
      }
      grid->addWidget(new QLabel(QString::fromUtf8(title.title), this), row, column0,
                      Qt::AlignRight);
      grid->addWidget(boxes_[title.firstBox - 1], row, column0 + 1);
      if (title.secondBox != 0) {
        grid->addWidget(boxes_[title.secondBox - 1], row, column0 + 2);
      }
    }
  }
  grid->addWidget(refreshButton_, 12, 8, 1, 2);
  grid->addWidget(fillTables, 13, 8, 1, 2);
  grid->setRowStretch(kBlockRows, 1);
}

void TitlesGroup::connectWidgets() {
  connect(&context_.refreshTimers.titles(), &FormTimer::ticked, this, &TitlesGroup::RefreshTick);
  context_.refreshTimers.AddShow(context_.refreshTimers.titles(), this, &TitlesGroup::RefreshTick);
  connect(refreshButton_, &QPushButton::clicked, this, &TitlesGroup::ToggleRefresh);
  for (int box = 1; box <= kBoxCount; ++box) {
    connect(boxes_[box - 1], &NumberEdit::entered, this, [this, box](const QString&, qint64 n) {
      context_.memory.WriteInt32(context_.session.TargetPid, CounterAddr(box), n);
    });
  }
}

uint32_t TitlesGroup::CounterAddr(int box) const {
  const AddressTable& addresses = context_.session.addresses;
  if (box == kBoxCount) {
    return addresses.LeaderIndexAddr + kMasterCountOffset;
  }
  return addresses.TitleAddr + 4 * static_cast<uint32_t>(box - 1);
}

void TitlesGroup::ToggleRefresh() {
  FormTimer& timer = context_.refreshTimers.titles();
  if (timer.period() == 0) {
    timer.setPeriod(RefreshTimers::kRefreshPeriodMs);
    refreshButton_->setText(QStringLiteral("停止刷新数值"));
    context_.sounds.PlayOnSound();
  } else {
    timer.setPeriod(0);
    refreshButton_->setText(QStringLiteral("刷新称号数值"));
    context_.sounds.PlayOffSound();
  }
}

void TitlesGroup::RefreshTick() {
  // The title counters lie side by side: one transfer for all of them and the master count.
  FieldBatch counters(context_.memory, context_.session.TargetPid);
  counters.Add(CounterAddr(1), 4 * kTitleCount);
  counters.Add(CounterAddr(kBoxCount), 4);
  counters.Read();
  for (int box = 1; box <= kBoxCount; ++box) {
    boxes_[box - 1]->ShowNumber(counters.ReadInt32(CounterAddr(box)));
  }
}

}  // namespace vellmora
