#include "party/TitlesGroup.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/AppContext.h"
#include "app/NumberEdit.h"

namespace vellmora {

namespace {

constexpr uint32_t kMasterCountOffset = 0x14;  // from the leader index

// The form's three blocks of fourteen rows; each row names the boxes it carries (0: none).
// The first two blocks carry two counters a row, the third one.
constexpr int kBlockRows = 14;
constexpr int kRows[3][kBlockRows][2] = {
    {{1, 29},
     {2, 30},
     {3, 31},
     {4, 32},
     {5, 33},
     {6, 34},
     {7, 35},
     {18, 46},
     {19, 47},
     {20, 48},
     {21, 49},
     {22, 50},
     {23, 51},
     {24, 52}},
    {{13, 41},
     {14, 42},
     {15, 43},
     {16, 44},
     {17, 45},
     {8, 36},
     {9, 37},
     {10, 38},
     {11, 39},
     {12, 40},
     {25, 53},
     {26, 54},
     {27, 55},
     {28, 0}},
    {{56, 0},
     {57, 0},
     {58, 0},
     {59, 0},
     {60, 0},
     {61, 0},
     {62, 0},
     {63, 0},
     {64, 0},
     {65, 0},
     {66, 0},
     {67, 0},
     {0, 0},
     {0, 0}},
};

}  // namespace

const std::array<const char*, TitlesGroup::kTitleCount> TitlesGroup::kTitleNames = {
    "初出茅庐", "小有名气", "名动一方", "威震江湖", "一代宗师", "百战不殆", "常胜将军", "斩妖除魔",
    "降龙伏虎", "驱邪使者", "荡魔真人", "除恶务尽", "铁壁铜墙", "金刚不坏", "妙手回春", "悬壶济世",
    "起死回生", "水灵之主", "火灵之主", "风灵之主", "雷灵之主", "土灵之主", "五行调和", "灵珠使者",
    "腰缠万贯", "富甲一方", "挥金如土", "锱铢必较", "寻宝达人", "开箱高手", "博物君子", "见多识广",
    "降妖谱成", "百宝收藏", "奇珍异宝", "行者无疆", "踏遍山河", "千里独行", "夜行客",   "迷宫克星",
    "机关大师", "巧夺天工", "快意恩仇", "侠骨柔情", "红颜知己", "生死之交", "义薄云天", "舍己为人",
    "以一敌百", "一击必杀", "连击高手", "合击无双", "绝技通神", "法术精通", "术法大成", "身轻如燕",
    "逃跑专家", "临危不乱", "绝处逢生", "愈挫愈勇", "百折不挠", "好事之徒", "小游戏王", "钓鱼高手",
    "棋坛圣手", "通关达人"};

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
    const int column0 = block * 5;
    for (int row = 0; row < kBlockRows; ++row) {
      for (int side = 0; side < 2; ++side) {
        const int box = kRows[block][row][side];
        if (box == 0) {
          continue;
        }
        const QString name = box <= kTitleCount ? QString::fromUtf8(kTitleNames[box - 1])
                                                : QStringLiteral("五灵宗师次数");
        const int column = column0 + side * 2;
        grid->addWidget(new QLabel(name, this), row, column, Qt::AlignRight);
        grid->addWidget(boxes_[box - 1], row, column + 1);
      }
    }
  }
  grid->addWidget(refreshButton_, 12, 10, 1, 2);
  grid->addWidget(fillTables, 13, 10, 1, 2);
  grid->setRowStretch(kBlockRows, 1);
}

void TitlesGroup::connectWidgets() {
  connect(&context_.refreshTimers.titles(), &FormTimer::ticked, this, &TitlesGroup::RefreshTick);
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
  for (int box = 1; box <= kBoxCount; ++box) {
    boxes_[box - 1]->ShowNumber(
        context_.memory.ReadInt32(context_.session.TargetPid, CounterAddr(box)));
  }
}

}  // namespace vellmora
