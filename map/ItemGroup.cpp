// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/ItemGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/AppContext.h"
#include "app/CatalogueCombo.h"
#include "app/CatalogueFiller.h"
#include "app/FormNames.h"
#include "app/NumberEdit.h"
#include "app/NumberEntry.h"
#include "map/MapObjects.h"

namespace vellmora::map {

namespace {

// The item catalogue's rows in the slot boxes; the last is "无", id 0. The indoor chests
// only ever hold the first 409 rows' items, so the indoor walk looks no further.
constexpr int kItemRows = 502;
constexpr int kNoItemRow = 501;
constexpr int kIndoorChestRows = 409;

const QString kLooseItemText = QStringLiteral("物品金钱");
const QString kChestText = QStringLiteral("宝箱");
const QString kNoMoreText = QStringLiteral("物品已完");

}  // namespace

ItemGroup::ItemGroup(MapTools& tools, QWidget* parent)
    : QGroupBox(QStringLiteral("地图物品读取●修改●得到"), parent), tools_(tools) {
  setObjectName(QStringLiteral("分组框25"));
  createWidgets();
  connectWidgets();
}

void ItemGroup::createWidgets() {
  const auto button = [this](const char* caption, int number) {
    auto* made = new QPushButton(QString::fromUtf8(caption), this);
    made->setObjectName(FormName("超级按钮", number));
    return made;
  };
  const auto label = [this](const QString& caption, int number) {
    auto* made = new QLabel(caption, this);
    made->setObjectName(FormName("透明标签", number));
    return made;
  };
  outdoorNext_ = button("室外下一物品", 1);
  indoorNext_ = button("室内下一物品", 6);
  resetCurrent_ = button("重置当前物品", 2);
  resetAll_ = button("重置所有物品", 3);
  takeAll_ = button("得到所有物品", 4);
  autoTake_ = new QCheckBox(QStringLiteral("自动得到"), this);
  autoTake_->setObjectName(QStringLiteral("选择框4"));
  jumpThere_ = new QCheckBox(QStringLiteral("跳到物品所在地"), this);
  jumpThere_->setObjectName(QStringLiteral("选择框5"));
  kindLabel_ = label(QString(), 12);
  // The catalogue's rows are put into the slot boxes when the window is created.
  for (int slot = 0; slot < kChestSlots; ++slot) {
    slots_[slot] = new CatalogueCombo(this);
    slots_[slot]->setObjectName(FormName("组合框", 2 + slot));
  }
  chestElement_ = new QComboBox(this);
  chestElement_->setObjectName(QStringLiteral("组合框7"));
  chestElement_->addItems({QStringLiteral("水"), QStringLiteral("火"), QStringLiteral("风"),
                           QStringLiteral("雷"), QStringLiteral("土")});
  chestElement_->setCurrentIndex(0);
  money_ = new NumberEdit(QStringLiteral("编辑框22"), this);
  money_->setMaximumWidth(110);

  auto* grid = new QGridLayout(this);
  grid->addWidget(outdoorNext_, 0, 0);
  grid->addWidget(indoorNext_, 0, 1);
  grid->addWidget(resetCurrent_, 1, 0);
  grid->addWidget(resetAll_, 1, 1);
  grid->addWidget(takeAll_, 2, 0);
  grid->addWidget(autoTake_, 3, 0);
  grid->addWidget(jumpThere_, 3, 1);
  auto* fields = new QGridLayout;
  fields->addWidget(label(QStringLiteral("物品为"), 23), 0, 0);
  fields->addWidget(kindLabel_, 0, 1);
  const int slotLabels[kChestSlots] = {14, 17, 18, 19, 20};
  for (int slot = 0; slot < kChestSlots; ++slot) {
    fields->addWidget(label(QStringLiteral("物品%1").arg(slot + 1), slotLabels[slot]), 1 + slot, 0);
    fields->addWidget(slots_[slot], 1 + slot, 1);
  }
  fields->addWidget(label(QStringLiteral("金钱"), 21), 6, 0);
  fields->addWidget(money_, 6, 1, Qt::AlignLeft);
  fields->addWidget(label(QStringLiteral("大宝箱属性"), 22), 7, 0);
  fields->addWidget(chestElement_, 7, 1, Qt::AlignLeft);
  fields->setColumnStretch(1, 1);
  grid->addLayout(fields, 4, 0, 1, 2);
  grid->setRowStretch(5, 1);
}

void ItemGroup::connectWidgets() {
  connect(outdoorNext_, &QPushButton::clicked, this, [this] { WalkToNextItem(Side::Outdoor); });
  connect(indoorNext_, &QPushButton::clicked, this, [this] { WalkToNextItem(Side::Indoor); });
  connect(resetCurrent_, &QPushButton::clicked, this, &ItemGroup::ResetCurrent);
  connect(resetAll_, &QPushButton::clicked, this, &ItemGroup::ResetAll);
  connect(takeAll_, &QPushButton::clicked, this, &ItemGroup::TakeAll);
  for (int slot = 0; slot < kChestSlots; ++slot) {
    connect(slots_[slot], &QComboBox::activated, this,
            [this, slot](int index) { WriteSlot(slot, index); });
  }
  connect(chestElement_, &QComboBox::activated, this, &ItemGroup::WriteChestElement);
  connect(money_, &NumberEdit::entered, this,
          [this](const QString& text, qint64) { WriteMoney(text); });
}

void ItemGroup::WalkToNextItem(Side side) {
  const bool outdoor = side == Side::Outdoor;
  const uint32_t base = outdoor ? tools_.OutdoorBase() : tools_.IndoorBase();
  const int last = outdoor ? kLastOutdoorIndex : kLastIndoorWalkIndex;
  int& cursor = tools_.context().session.ItemWalkCursor;
  if (cursor <= 0 || cursor > last) {
    currentItemAddr_ = base;
  }
  const std::optional<MapTools::Found> found =
      tools_.NextRecord(base, last, cursor, [](uint32_t, int kind) { return IsItemKind(kind); });
  if (!found) {
    currentItemAddr_ = base;
    kindLabel_->setText(kNoMoreText);
    tools_.PlayOffSound();
    return;
  }
  const auto [record, kind] = *found;
  currentItemAddr_ = record;
  if (!outdoor) {
    kindLabel_->clear();
  }

  if (kind == Kind::LooseItem) {
    ShowLooseItem(record);
  } else {
    ShowChest(record, side);
  }

  const TargetMemory& memory = tools_.context().memory;
  if (autoTake_->isChecked() && (!outdoor || kind == Kind::LooseItem)) {
    // Outdoors a chest is opened by the game itself (the Space presses below), never marked.
    memory.WriteByte(tools_.pid(), record + kState, 1);
  }
  if (jumpThere_->isChecked()) {
    if (outdoor && autoTake_->isChecked() && IsChestKind(kind) && tools_.IsGameInFront()) {
      // The presses keep the window going: it may close before they are done, and a walk
      // clicked meanwhile has found a later record, which the leader then stands on.
      const QPointer<ItemGroup> self(this);
      tools_.LiftHeldModifiers();
      tools_.TapSpace();
      tools_.TapSpace();
      if (!self || currentItemAddr_ != record) {
        return;
      }
    }
    tools_.MoveLeaderOnto(record, /*withLayer=*/true);
  }
  tools_.PlayOnSound();
}

void ItemGroup::ShowLooseItem(uint32_t record) {
  const TargetMemory& memory = tools_.context().memory;
  slots_[0]->setEnabled(true);
  money_->setEnabled(true);
  for (int slot = 1; slot < kChestSlots; ++slot) {
    slots_[slot]->setEnabled(false);
  }
  chestElement_->setEnabled(false);
  kindLabel_->setText(kLooseItemText);
  const int64_t id = TruncateToInteger(memory.ReadFloat(tools_.pid(), record + kContents));
  if (id == 0) {
    if (slots_[0]->count() > kNoItemRow) {
      slots_[0]->setCurrentIndex(kNoItemRow);
    }
  } else {
    SelectItemRow(*slots_[0], id, kItemRows);
  }
  money_->setText(FloatText(memory.ReadFloat(tools_.pid(), record + kLooseAmount)));
}

void ItemGroup::ShowChest(uint32_t record, Side side) {
  const TargetMemory& memory = tools_.context().memory;
  for (QComboBox* slot : slots_) {
    slot->setEnabled(true);
  }
  chestElement_->setEnabled(true);
  money_->setEnabled(true);
  kindLabel_->setText(kChestText);
  const int element = memory.ReadByte(tools_.pid(), record + kChestElement);
  if (element < chestElement_->count()) {
    chestElement_->setCurrentIndex(element);
  }
  const int rowCount = side == Side::Outdoor ? kItemRows : kIndoorChestRows;
  for (int slot = 0; slot < kChestSlots; ++slot) {
    const float id = memory.ReadFloat(tools_.pid(), record + kContents + 4 * slot);
    SelectItemRow(*slots_[slot], TruncateToInteger(id), rowCount);
  }
  money_->setText(FloatText(memory.ReadFloat(tools_.pid(), record + kChestMoney)));
}

void ItemGroup::SelectItemRow(QComboBox& combo, int64_t id, int rowCount) {
  for (int row = 0; row < rowCount && row < combo.count(); ++row) {
    if (ComboItemValue(combo, row) == id) {
      combo.setCurrentIndex(row);
      return;
    }
  }
}

void ItemGroup::ResetCurrent() {
  tools_.SetStateAndFlags(currentItemAddr_, 0);
  tools_.PlayOnSound();
}

void ItemGroup::ResetAll() {
  const auto resetItems = [this](uint32_t base, int last) {
    for (int i = 0; i <= last; ++i) {
      const uint32_t record = MapTools::RecordAddr(base, i);
      if (IsItemKind(tools_.KindAt(record))) {
        tools_.SetStateAndFlags(record, 0);
      }
    }
  };
  resetItems(tools_.OutdoorBase(), kLastOutdoorIndex);
  resetItems(tools_.IndoorBase(), kLastIndoorWalkIndex);
  tools_.PlayOnSound();
}

void ItemGroup::TakeAll() {
  for (int i = 0; i <= kLastIndoorIndex; ++i) {
    // Big chests outdoors stay closed: the game opens those itself.
    const uint32_t outdoor = MapTools::RecordAddr(tools_.OutdoorBase(), i);
    const int outdoorKind = tools_.KindAt(outdoor);
    if (outdoorKind == Kind::LooseItem || outdoorKind == Kind::SmallChest) {
      tools_.SetStateAndFlags(outdoor, 1);
    }
    const uint32_t indoor = MapTools::RecordAddr(tools_.IndoorBase(), i);
    if (IsItemKind(tools_.KindAt(indoor))) {
      tools_.SetStateAndFlags(indoor, 1);
    }
  }
  tools_.PlayOnSound();
}

void ItemGroup::WriteSlot(int slot, int index) {
  const float id = static_cast<float>(ComboItemValue(*slots_[slot], index));
  tools_.context().memory.WriteFloat(tools_.pid(), currentItemAddr_ + kContents + 4 * slot, id);
  tools_.PlayOnSound();
}

void ItemGroup::WriteChestElement(int index) {
  tools_.context().memory.WriteByte(tools_.pid(), currentItemAddr_ + kChestElement, index);
  tools_.PlayOnSound();
}

void ItemGroup::WriteMoney(const QString& text) {
  const uint32_t field = kindLabel_->text() == kLooseItemText ? kLooseAmount : kChestMoney;
  tools_.context().memory.WriteFloat(tools_.pid(), currentItemAddr_ + field,
                                     static_cast<float>(LeadingNumber(text)));
}

}  // namespace vellmora::map
