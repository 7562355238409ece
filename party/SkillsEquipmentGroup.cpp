// SPDX-License-Identifier: GPL-3.0-or-later
#include "party/SkillsEquipmentGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/AppContext.h"
#include "app/CatalogueCombo.h"
#include "app/CatalogueFiller.h"
#include "app/FormNames.h"
#include "app/NumberEdit.h"
#include "party/PartyCommon.h"

namespace vellmora {

namespace {

// Where a block's four columns start inside the member's skill block. The special block
// keeps only ids and switches; its use-count and level columns point at the block start.
struct SkillBlockLayout {
  const char* buttonName;
  const char* caption;
  const char* mark;
  const char* rowPrefix;
  uint32_t ids;
  uint32_t switches;
  uint32_t useCounts;
  uint32_t levels;
};

constexpr SkillBlockLayout kBlocks[SkillsEquipmentGroup::kBlockCount] = {
    {"超级按钮20", "绝技", "绝", "绝技第", 0x00, 0x24, 0x00, 0x00},
    {"超级按钮21", "水系", "水", "水系第", 0x30, 0x108, 0x13e, 0x1aa},
    {"超级按钮22", "火系", "火", "火系第", 0x54, 0x111, 0x150, 0x1b3},
    {"超级按钮23", "雷系", "雷", "雷系第", 0x78, 0x11a, 0x162, 0x1bc},
    {"超级按钮24", "风系", "风", "风系第", 0x9c, 0x123, 0x174, 0x1c5},
    {"超级按钮25", "土系", "土", "土系第", 0xc0, 0x12c, 0x186, 0x1ce},
    {"超级按钮26", "双系", "双", "双系第", 0xe4, 0x135, 0x198, 0x1d7},
};
constexpr int kSpecialBlock = 0;

// The skill catalogue's last row, "无" (id 0): no skill in the slot.
constexpr int kNoSkillRow = 159;

constexpr uint32_t kEquipSlotSize = 12;
// The game's item parameter table; an equipped item carries the address of its row.
constexpr uint32_t kItemParamRecordSize = 0x320;

// Slots 1 to 8 count up from the first name, slot 9 has a name of its own.
QString SlotObjectName(const char* prefix, int first, int ninth, int slot) {
  return FormName(prefix, slot < 8 ? first + slot : ninth);
}

}  // namespace

SkillsEquipmentGroup::SkillsEquipmentGroup(AppContext& context, QWidget* parent)
    : QGroupBox(parent), context_(context) {
  createWidgets();
  connectWidgets();
}

void SkillsEquipmentGroup::createWidgets() {
  auto* grid = new QGridLayout(this);
  grid->setVerticalSpacing(4);

  member_ = new QComboBox(this);
  member_->setObjectName(QStringLiteral("组合框20"));
  for (const QString& name : kPartyMemberNames) {
    member_->addItem(name);
  }
  grid->addWidget(new QLabel(QStringLiteral("人物"), this), 0, 0);
  grid->addWidget(member_, 0, 1);
  blockMark_ = new QLabel(this);
  blockMark_->setObjectName(QStringLiteral("透明标签29"));
  grid->addWidget(blockMark_, 0, 2);

  auto* blockRow = new QHBoxLayout;
  for (int mode = 0; mode < kBlockCount; ++mode) {
    blockButtons_[mode] = new QPushButton(QString::fromUtf8(kBlocks[mode].caption), this);
    blockButtons_[mode]->setObjectName(QString::fromUtf8(kBlocks[mode].buttonName));
    blockRow->addWidget(blockButtons_[mode]);
  }
  grid->addLayout(blockRow, 1, 0, 1, 4);

  const char* const columnLabels[] = {"开启与否", "技能选择", "技能等级", "使用次数"};
  for (int column = 0; column < 4; ++column) {
    grid->addWidget(new QLabel(QString::fromUtf8(columnLabels[column]), this), 2, column);
  }
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const int row = 3 + slot;
    enableBoxes_[slot] = new QCheckBox(this);
    enableBoxes_[slot]->setObjectName(SlotObjectName("选择框", 6, 151, slot));
    skillCombos_[slot] = new CatalogueCombo(this);
    skillCombos_[slot]->setObjectName(SlotObjectName("组合框", 21, 199, slot));
    levelCombos_[slot] = new QComboBox(this);
    levelCombos_[slot]->setObjectName(SlotObjectName("组合框", 12, 200, slot));
    for (int level = 1; level <= 4; ++level) {
      levelCombos_[slot]->addItem(QStringLiteral("第%1级").arg(level));
    }
    useCountEdits_[slot] = new NumberEdit(SlotObjectName("编辑框", 31, 63, slot), this);
    useCountEdits_[slot]->setMaximumWidth(80);
    grid->addWidget(enableBoxes_[slot], row, 0);
    grid->addWidget(skillCombos_[slot], row, 1);
    grid->addWidget(levelCombos_[slot], row, 2);
    grid->addWidget(useCountEdits_[slot], row, 3);
    // Until a block is loaded only the ninth slot can be used.
    const bool enabled = slot == kSlotCount - 1;
    for (QWidget* control : std::initializer_list<QWidget*>{
             enableBoxes_[slot], skillCombos_[slot], levelCombos_[slot], useCountEdits_[slot]}) {
      control->setEnabled(enabled);
    }
  }

  const int equipRow = 3 + kSlotCount;
  grid->addWidget(new QLabel(QStringLiteral("人物装备"), this), equipRow, 0);
  readEquipment_ = new QPushButton(QStringLiteral("判断装备"), this);
  readEquipment_->setObjectName(QStringLiteral("超级按钮68"));
  grid->addWidget(readEquipment_, equipRow, 1);
  for (int s = 0; s < kEquipSlotCount; ++s) {
    equipmentCombos_[s] = new CatalogueCombo(this);
    equipmentCombos_[s]->setObjectName(FormName("组合框", 190 + s));
    grid->addWidget(equipmentCombos_[s], equipRow + 1 + s / 3, s % 3 + 1);
  }
  grid->setRowStretch(equipRow + 3, 1);
  grid->setColumnStretch(4, 1);
}

void SkillsEquipmentGroup::connectWidgets() {
  for (int mode = 0; mode < kBlockCount; ++mode) {
    connect(blockButtons_[mode], &QPushButton::clicked, this, [this, mode] { LoadBlock(mode); });
  }
  connect(readEquipment_, &QPushButton::clicked, this, &SkillsEquipmentGroup::ReadEquipment);
  connect(member_, &QComboBox::activated, this, [this] {
    LoadBlock(context_.session.SkillElementMode);
    ReadEquipment();
  });
  for (int slot = 0; slot < kSlotCount; ++slot) {
    connect(skillCombos_[slot], &QComboBox::activated, this, [this, slot] { ChooseSkill(slot); });
    connect(enableBoxes_[slot], &QCheckBox::clicked, this, [this, slot] { ToggleSkill(slot); });
    connect(levelCombos_[slot], &QComboBox::activated, this, [this, slot] { ChooseLevel(slot); });
    connect(useCountEdits_[slot], &NumberEdit::entered, this,
            [this, slot](const QString&, qint64 count) { EnterUseCount(slot, count); });
  }
  for (int s = 0; s < kEquipSlotCount; ++s) {
    connect(equipmentCombos_[s], &QComboBox::activated, this, [this, s] { ChooseEquipment(s); });
  }
}

void SkillsEquipmentGroup::LoadBlock(int mode) {
  if (mode < 0 || mode >= kBlockCount) {
    mode = kSpecialBlock;
  }
  const SkillBlockLayout& block = kBlocks[mode];
  const bool special = mode == kSpecialBlock;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // The special block has eight usable slots and neither levels nor use counts.
    const bool idUsable = !special || slot < kSlotCount - 1;
    enableBoxes_[slot]->setEnabled(idUsable);
    skillCombos_[slot]->setEnabled(idUsable);
    levelCombos_[slot]->setEnabled(!special);
    useCountEdits_[slot]->setEnabled(!special);
  }
  context_.session.SkillElementMode = mode;
  blockMark_->setText(QString::fromUtf8(block.mark));

  const Session& session = context_.session;
  const TargetMemory& memory = context_.memory;
  const int32_t pid = session.TargetPid;
  const uint32_t blockAddr = session.addresses.SkillBlockAddr +
                             static_cast<uint32_t>(member_->currentIndex()) * session.PartyStride;
  idBase_ = blockAddr + block.ids;
  enableBase_ = blockAddr + block.switches;
  useCountBase_ = blockAddr + block.useCounts;
  levelBase_ = blockAddr + block.levels;

  for (int k = 0; k < kSlotCount; ++k) {
    const int32_t id = memory.ReadInt32(pid, idBase_ + 4 * k);
    const int row = context_.catalogues.RowOfId(Catalogue::Skills, id);
    if (row >= 0 && row < skillCombos_[k]->count()) {
      const QSignalBlocker blocker(skillCombos_[k]);
      skillCombos_[k]->setCurrentIndex(row);
    }
    enableBoxes_[k]->setChecked(memory.ReadByte(pid, enableBase_ + k) != 0);
  }
  if (!special) {
    for (int k = 0; k < kSlotCount; ++k) {
      useCountEdits_[k]->ShowNumber(memory.ReadInt16(pid, useCountBase_ + 2 * k));
      const QSignalBlocker blocker(levelCombos_[k]);
      const int level = memory.ReadByte(pid, levelBase_ + k);
      levelCombos_[k]->setCurrentIndex(level < levelCombos_[k]->count() ? level : -1);
    }
  }
  for (int k = 0; k < kSlotCount; ++k) {
    enableBoxes_[k]->setText(QString::fromUtf8(block.rowPrefix) + QString::number(k + 1) +
                             QStringLiteral("技能"));
  }
  context_.sounds.PlayOnSound();
}

uint32_t SkillsEquipmentGroup::EquipSlotAddr(int equipSlot) const {
  const Session& session = context_.session;
  return session.addresses.EquipAddr +
         static_cast<uint32_t>(member_->currentIndex()) * session.PartyStride +
         static_cast<uint32_t>(equipSlot) * kEquipSlotSize;
}

void SkillsEquipmentGroup::ReadEquipment() {
  for (int s = 0; s < kEquipSlotCount; ++s) {
    const int32_t id = context_.memory.ReadInt32(context_.session.TargetPid, EquipSlotAddr(s));
    SelectItemValue(*equipmentCombos_[s], id);
  }
}

void SkillsEquipmentGroup::ChooseSkill(int slot) {
  QComboBox* combo = skillCombos_[slot];
  const int id = ComboItemValue(*combo, combo->currentIndex());
  const int32_t pid = context_.session.TargetPid;
  context_.memory.WriteInt32(pid, idBase_ + 4 * slot, id);
  if (id == 0) {
    context_.memory.WriteByte(pid, enableBase_ + slot, 0);
    enableBoxes_[slot]->setChecked(false);
  }
  context_.sounds.PlayOnSound();
}

void SkillsEquipmentGroup::ToggleSkill(int slot) {
  const TargetMemory& memory = context_.memory;
  const int32_t pid = context_.session.TargetPid;
  bool on = false;
  if (memory.ReadByte(pid, enableBase_ + slot) != 0) {
    memory.WriteByte(pid, enableBase_ + slot, 0);
  } else {
    // A slot whose box shows "无" stays off. A blank box (the game holds an id of no
    // catalogue row) is a skill all the same, and can be switched on.
    if (skillCombos_[slot]->currentIndex() != kNoSkillRow) {
      memory.WriteByte(pid, enableBase_ + slot, 1);
      on = true;
    }
  }
  enableBoxes_[slot]->setChecked(on);
  context_.sounds.PlayOnSound();
}

void SkillsEquipmentGroup::ChooseLevel(int slot) {
  context_.memory.WriteByte(context_.session.TargetPid, levelBase_ + slot,
                            levelCombos_[slot]->currentIndex());
  context_.sounds.PlayOnSound();
}

void SkillsEquipmentGroup::EnterUseCount(int slot, qint64 count) {
  context_.memory.WriteInt16(context_.session.TargetPid, useCountBase_ + 2 * slot, count);
}

void SkillsEquipmentGroup::ChooseEquipment(int equipSlot) {
  QComboBox* combo = equipmentCombos_[equipSlot];
  const int row = combo->currentIndex();
  const int id = ComboItemValue(*combo, row);
  const uint32_t address = EquipSlotAddr(equipSlot);
  const TargetMemory& memory = context_.memory;
  const int32_t pid = context_.session.TargetPid;
  if (id != 0) {
    memory.WriteInt32(pid, address, id);
    memory.WriteInt32(pid, address + 4, 1);
    memory.WriteInt32(pid, address + 8,
                      context_.session.addresses.ItemParamTableAddr +
                          static_cast<uint32_t>(row) * kItemParamRecordSize);
  } else {
    for (uint32_t word = 0; word < 3; ++word) {
      memory.WriteInt32(pid, address + 4 * word, 0);
    }
  }
  context_.sounds.PlayOnSound();
}

}  // namespace vellmora
