// SPDX-License-Identifier: GPL-3.0-or-later
#include "inventory/StoryGroup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/AppContext.h"
#include "app/ChosenRow.h"
#include "app/RowChoice.h"
#include "inventory/InventoryShared.h"

namespace vellmora {

namespace {

constexpr int kItemValueRole = Qt::UserRole;
constexpr uint32_t kFirstSlotOffset = 0x04;
constexpr uint32_t kSlotStride = 0x18;
// Side stories 0 and 1 keep this value in their slot once they reached their ending,
// and the stage box shows it at this index.
constexpr int32_t kEndingState = -1;
constexpr int kEndingIndex = 2;

int ItemValue(const QListWidget& list, int row) {
  const QListWidgetItem* item = list.item(row);
  return item ? item->data(kItemValueRole).toInt() : -1;
}

}  // namespace

StoryGroup::StoryGroup(AppContext& context, QWidget* parent)
    : QGroupBox(parent), context_(context) {
  createWidgets();
  connectWidgets();
}

QString StoryGroup::EndingText(int sideStory) {
  return sideStory == 0 ? QStringLiteral("结局·与苏棠同行") : QStringLiteral("结局·与芷萝同行");
}

void StoryGroup::createWidgets() {
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);

  mainStory_ = new QListWidget(this);
  mainStory_->setObjectName(QStringLiteral("选择列表框1"));
  mainStory_->setMinimumWidth(260);
  findStep_ = new QPushButton(QStringLiteral("判断进度"), this);
  findStep_->setObjectName(QStringLiteral("超级按钮66"));
  grid->addWidget(new QLabel(QStringLiteral("主线"), this), 0, 0);
  grid->addWidget(findStep_, 0, 1, Qt::AlignRight);
  grid->addWidget(mainStory_, 1, 0, 1, 2);

  sideStories_ = new QListWidget(this);
  sideStories_->setObjectName(QStringLiteral("选择列表框2"));
  grid->addWidget(sideStories_, 2, 0, 1, 2);

  stage_ = new QComboBox(this);
  stage_->setObjectName(QStringLiteral("组合框189"));
  stage_->setMinimumContentsLength(10);
  grid->addWidget(new QLabel(QStringLiteral("支线进度"), this), 3, 0);
  grid->addWidget(stage_, 3, 1);
  grid->setRowStretch(1, 3);
  grid->setRowStretch(2, 2);
}

void StoryGroup::connectWidgets() {
  // Writes follow the player's choice of a row, also of the row chosen before (see RowChoice),
  // never the current row alone.
  connect(new RowChoice(*mainStory_), &RowChoice::chosen, this, &StoryGroup::WriteMainStoryStep);
  connect(findStep_, &QPushButton::clicked, this, &StoryGroup::FindMainStoryStep);
  connect(new RowChoice(*sideStories_), &RowChoice::chosen, this, &StoryGroup::ShowSideStoryStage);
  connect(stage_, &QComboBox::activated, this, &StoryGroup::WriteSideStoryStage);
}

uint32_t StoryGroup::SlotAddr(int slot) const {
  const auto block = context_.memory.ReadPointer(context_.session.TargetPid,
                                                 context_.session.addresses.StoryFlagsAddr);
  return block + kFirstSlotOffset + kSlotStride * static_cast<uint32_t>(slot);
}

void StoryGroup::WriteMainStoryStep() {
  const int32_t pid = context_.session.TargetPid;
  const int row = ChosenRow(*mainStory_);
  if (pid <= 0 || row < 0) {
    return;
  }
  context_.memory.WriteInt32(pid, SlotAddr(0), ItemValue(*mainStory_, row));
  context_.sounds.PlayOnSound();
}

void StoryGroup::FindMainStoryStep() {
  const int32_t pid = context_.session.TargetPid;
  if (pid <= 0) {
    return;
  }
  const int32_t current = context_.memory.ReadInt32(pid, SlotAddr(0));
  const int rows = mainStory_->count();
  int found = -1;
  // The step the game is at, or the last step before it; where steps share an id, or the
  // ids step back, the last matching row wins.
  for (int row = 0; row < rows; ++row) {
    const int32_t step = ItemValue(*mainStory_, row);
    const bool isLast = row + 1 == rows;
    if (current == step ||
        (!isLast && step < current && current < ItemValue(*mainStory_, row + 1))) {
      found = row;
    }
  }
  if (found >= 0) {
    const QSignalBlocker quiet(mainStory_);
    mainStory_->setCurrentRow(found);
    mainStory_->scrollToItem(mainStory_->item(found));
  }
  context_.sounds.PlayOnSound();
}

void StoryGroup::ShowSideStoryStage() {
  const int32_t pid = context_.session.TargetPid;
  const int sideStory = ChosenRow(*sideStories_);
  if (pid <= 0 || sideStory < 0) {
    return;
  }
  const QSignalBlocker quiet(stage_);
  stage_->clear();
  const int stages = ItemValue(*sideStories_, sideStory);
  stage_->addItem(QStringLiteral("未开启"), 0);
  for (int stage = 1; stage <= stages; ++stage) {
    stage_->addItem(QStringLiteral("进度%1").arg(stage), stage);
  }
  const bool hasEnding = sideStory == 0 || sideStory == 1;
  if (hasEnding) {
    stage_->addItem(EndingText(sideStory), 0);
  }
  const int32_t stored = context_.memory.ReadInt32(pid, SlotAddr(sideStory + 1));
  const int shown = hasEnding && stored == kEndingState ? kEndingIndex : stored;
  stage_->setCurrentIndex(shown >= 0 && shown < stage_->count() ? shown : -1);
  context_.sounds.PlayOnSound();
}

void StoryGroup::WriteSideStoryStage(int index) {
  const int32_t pid = context_.session.TargetPid;
  const int sideStory = ChosenRow(*sideStories_);
  if (pid <= 0 || sideStory < 0) {
    return;
  }
  const uint32_t slot = SlotAddr(sideStory + 1);
  const int32_t value = stage_->itemData(index).toInt();
  if ((sideStory == 0 || sideStory == 1) && index == kEndingIndex) {
    // Only one of the two stories can end this way: the other starts over.
    const uint32_t otherSlot = sideStory == 0 ? slot + kSlotStride : slot - kSlotStride;
    context_.memory.WriteInt32(pid, otherSlot, 0);
    context_.memory.WriteInt32(pid, slot, kEndingState);
  } else {
    context_.memory.WriteInt32(pid, slot, value);
  }
  context_.sounds.PlayOnSound();
}

}  // namespace vellmora
