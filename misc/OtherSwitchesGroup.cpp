// SPDX-License-Identifier: GPL-3.0-or-later
#include "misc/OtherSwitchesGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

#include "app/AppContext.h"
#include "app/FormNames.h"
#include "app/Lock.h"
#include "app/NumberEdit.h"
#include "app/NumberEntry.h"
#include "core/FieldBatch.h"
#include "core/FormTimer.h"
#include "misc/InterfaceObjects.h"
#include "misc/MiscLayout.h"

namespace vellmora {

namespace {

const char* const kBarLabels[] = {"音乐音量1", "音乐音量2", "音效音量1", "音效音量2"};
const char* const kStatusCaptions[] = {"避邪", "退魔", "神眼", "精进", "诱敌"};

// The dialogue block's placement values, in the order of 编辑框248 to 编辑框261.
constexpr uint32_t kDialogueLayoutOffsets[OtherSwitchesGroup::kDialogueLayoutCount] = {
    0x00, 0x04, 0x50, 0x54, 0x58, 0x5c, 0x110, 0x114, 0x118, 0x11c, 0x238, 0x23c, 0x240, 0x244};
constexpr int kFirstDialogueLayoutBox = 248;
constexpr int kMinimapBoxes[] = {242, 245, 246, 247};

// The rows of the placement table: caption, first box of the row, boxes in the row.
const struct {
  const char* caption;
  int firstLayoutIndex;  // into the dialogue block's values; -1 for the minimap row
  int columns;
} kLayoutRows[] = {{"小地图", -1, 4},
                   {"字幕距离", 0, 2},
                   {"对话框", 2, 4},
                   {"对话框光标", 6, 4},
                   {"字幕位置", 10, 4}};

QCheckBox* MakeBox(const char* caption, int number, QWidget* parent) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(FormName("选择框", number));
  return box;
}

}  // namespace

OtherSwitchesGroup::OtherSwitchesGroup(AppContext& context, QWidget* parent)
    : QGroupBox(QStringLiteral("其它杂项"), parent), context_(context) {
  setObjectName(QStringLiteral("分组框40"));
  createWidgets();
  connectWidgets();
}

void OtherSwitchesGroup::createWidgets() {
  auto* grid = new QGridLayout(this);
  int row = 0;
  for (int bar = 0; bar < kBarCount; ++bar) {
    bars_[bar] = new QSlider(Qt::Horizontal, this);
    bars_[bar]->setObjectName(FormName("多功能条", bar + 1));
    bars_[bar]->setRange(0, kBarMaximum);
    grid->addWidget(new QLabel(QString::fromUtf8(kBarLabels[bar]), this), row, 0);
    grid->addWidget(bars_[bar], row++, 1, 1, 4);
  }

  snow_ = MakeBox("下雪", 142, this);
  rain_ = MakeBox("下雨", 143, this);
  revive_ = MakeBox("回魂", 144, this);
  illusion_ = MakeBox("幻境", 145, this);
  for (int k = 0; k < 5; ++k) {
    statuses_[k] = MakeBox(kStatusCaptions[k], 133 + k, this);
  }
  statusTimeLock_ = MakeBox("锁定附加状态时间", 132, this);
  statusTimeTimer_ = new FormTimer(QStringLiteral("时钟52"), 0, context_.beats, this);
  dialogueSuppressed_ = MakeBox("取消对话", 129, this);
  mainMenuIcon_ = MakeBox("主菜单图标", 130, this);
  freeRotation_ = MakeBox("自由转动", 131, this);
  dialogueBox_ = MakeBox("对话框", 141, this);
  minimapShown_ = MakeBox("小地图", 139, this);
  minimapWord_ = MakeBox("", 140, this);

  const QList<QList<QCheckBox*>> switchRows{
      {snow_, rain_, revive_, illusion_},
      {statuses_[0], statuses_[1], statuses_[2], statuses_[3]},
      {statuses_[4], dialogueSuppressed_, mainMenuIcon_, freeRotation_},
      {dialogueBox_, minimapShown_, minimapWord_}};
  for (const QList<QCheckBox*>& switches : switchRows) {
    for (int column = 0; column < switches.size(); ++column) {
      grid->addWidget(switches[column], row, column + 1);
    }
    ++row;
  }
  grid->addWidget(statusTimeLock_, row++, 1, 1, 4);
  createLayoutBoxes(grid, row);
}

void OtherSwitchesGroup::createLayoutBoxes(QGridLayout* grid, int firstRow) {
  int row = firstRow;
  grid->addWidget(new QLabel(QStringLiteral("类别"), this), row, 0);
  const char* const headings[] = {"左距离", "上距离", "宽度", "高度"};
  for (int column = 0; column < 4; ++column) {
    grid->addWidget(new QLabel(QString::fromUtf8(headings[column]), this), row, column + 1);
  }
  ++row;
  for (const auto& layoutRow : kLayoutRows) {
    grid->addWidget(new QLabel(QString::fromUtf8(layoutRow.caption), this), row, 0);
    for (int column = 0; column < layoutRow.columns; ++column) {
      NumberEdit* box = nullptr;
      if (layoutRow.firstLayoutIndex < 0) {
        box = new NumberEdit(FormName("编辑框", kMinimapBoxes[column]), this);
        minimapBoxes_[column] = box;
      } else {
        const int index = layoutRow.firstLayoutIndex + column;
        box = new NumberEdit(FormName("编辑框", kFirstDialogueLayoutBox + index), this);
        dialogueLayoutBoxes_[index] = box;
      }
      box->setMaximumWidth(60);
      grid->addWidget(box, row, column + 1);
    }
    ++row;
  }
  grid->setColumnStretch(5, 1);
  grid->setRowStretch(row, 1);
}

void OtherSwitchesGroup::connectWidgets() {
  for (int bar = 0; bar < kBarCount; ++bar) {
    connect(bars_[bar], &QSlider::valueChanged, this,
            [this, bar](int position) { MoveBar(bar, position); });
  }
  const auto byteSwitch = [this](QCheckBox* box, std::function<uint32_t()> address) {
    connect(box, &QCheckBox::clicked, this, [this, box, address] { ToggleByte(box, address()); });
  };
  byteSwitch(snow_, [this] { return context_.session.addresses.BattleAddr - misc::kSnowBefore; });
  byteSwitch(rain_, [this] { return context_.session.addresses.BattleAddr - misc::kRainBefore; });
  byteSwitch(revive_, [this] { return context_.session.addresses.ReviveFlagAddr; });
  byteSwitch(illusion_, [this] { return context_.session.addresses.IllusionFlagAddr; });
  byteSwitch(freeRotation_, [this] {
    return context_.session.addresses.RoleConstAddr - misc::kFreeRotationBefore;
  });
  for (int k = 0; k < 5; ++k) {
    connect(statuses_[k], &QCheckBox::clicked, this,
            [this, k] { ToggleStatus(statuses_[k], StatusByte(k)); });
  }
  ConnectLock(*statusTimeLock_, *statusTimeTimer_, context_.sounds);
  connect(statusTimeTimer_, &FormTimer::ticked, this,
          [this] { context_.memory.WriteFloat(context_.session.TargetPid, ElapsedTime(), 0.0f); });
  connect(dialogueSuppressed_, &QCheckBox::clicked, this,
          &OtherSwitchesGroup::ToggleDialogueSuppressed);
  connect(mainMenuIcon_, &QCheckBox::clicked, this, &OtherSwitchesGroup::ToggleMainMenuIcon);
  connect(dialogueBox_, &QCheckBox::clicked, this, &OtherSwitchesGroup::ToggleDialogueBox);
  connect(minimapShown_, &QCheckBox::clicked, this, &OtherSwitchesGroup::ToggleMinimapShown);
  connect(minimapWord_, &QCheckBox::clicked, this, &OtherSwitchesGroup::ToggleMinimapWord);

  for (int i = 0; i < 4; ++i) {
    connect(minimapBoxes_[i], &NumberEdit::entered, this, [this, i](const QString&, qint64 n) {
      context_.memory.WriteInt32(
          context_.session.TargetPid,
          misc::Minimap(context_) + misc::kMinimapPlacement + 4 * static_cast<uint32_t>(i), n);
    });
  }
  for (int i = 0; i < kDialogueLayoutCount; ++i) {
    connect(dialogueLayoutBoxes_[i], &NumberEdit::entered, this,
            [this, i](const QString&, qint64 n) {
              context_.memory.WriteInt32(
                  context_.session.TargetPid,
                  context_.session.addresses.DialogueUiAddr + kDialogueLayoutOffsets[i], n);
            });
  }
}

uint32_t OtherSwitchesGroup::StatusByte(int k) const {
  const AddressTable& addresses = context_.session.addresses;
  return k < 4 ? addresses.PartyAddr + misc::kPartyStatuses + static_cast<uint32_t>(k)
               : addresses.LeaderIndexAddr - misc::kLureStatusBefore;
}

uint32_t OtherSwitchesGroup::ElapsedTime() const {
  return context_.session.addresses.LeaderIndexAddr + misc::kStatusElapsed;
}

uint32_t OtherSwitchesGroup::MusicVolumes() const {
  const TargetMemory& memory = context_.memory;
  const int32_t pid = context_.session.TargetPid;
  const uint32_t holder = memory.ReadPointer(pid, context_.session.addresses.MusicVolumeAddr);
  return memory.ReadPointer(pid, holder + misc::kMusicVolumeObject) + misc::kMusicVolumes;
}

uint32_t OtherSwitchesGroup::SfxVolumes() const {
  return context_.memory.ReadPointer(context_.session.TargetPid,
                                     context_.session.addresses.SfxVolumeAddr) +
         misc::kSfxVolumes;
}

void OtherSwitchesGroup::MoveBar(int bar, int position) {
  const TargetMemory& memory = context_.memory;
  const int32_t pid = context_.session.TargetPid;
  if (bar < 2) {
    memory.WriteInt32(pid, MusicVolumes() + 4 * static_cast<uint32_t>(bar),
                      int64_t{position} * misc::kMusicVolumeStep);
  } else {
    memory.WriteFloat(pid, SfxVolumes() + 4 * static_cast<uint32_t>(bar - 2),
                      static_cast<float>(position) * 2.0f / 100.0f);
  }
}

void OtherSwitchesGroup::ToggleByte(QCheckBox* box, uint32_t address) {
  const bool on = context_.memory.FlipByte(context_.session.TargetPid, address) == 1;
  box->setChecked(on);
  context_.sounds.PlaySwitchSound(on);
}

void OtherSwitchesGroup::ToggleStatus(QCheckBox* box, uint32_t address) {
  const bool on = context_.memory.FlipByte(context_.session.TargetPid, address) == 1;
  box->setChecked(on);
  // A status switched on starts its time afresh; one switched off has run its course.
  context_.memory.WriteFloat(context_.session.TargetPid, ElapsedTime(),
                             on ? 0.0f : misc::kStatusElapsedOff);
}

void OtherSwitchesGroup::ToggleDialogueSuppressed() {
  const TargetMemory& memory = context_.memory;
  const int32_t pid = context_.session.TargetPid;
  const uint32_t address = context_.session.addresses.DialogueUiAddr + misc::kDialogueOn;
  if (memory.ReadByte(pid, address) == 1) {
    memory.WriteByte(pid, address, 0);
    dialogueSuppressed_->setChecked(true);
    context_.sounds.PlayOnSound();
  } else {
    memory.WriteByte(pid, address, 1);
    dialogueSuppressed_->setChecked(false);
    context_.sounds.PlayOffSound();
  }
}

void OtherSwitchesGroup::ToggleMainMenuIcon() {
  const TargetMemory& memory = context_.memory;
  const int32_t pid = context_.session.TargetPid;
  const uint32_t address = context_.session.addresses.MainMenuIconFlagAddr;
  if (memory.ReadByte(pid, address) != 0) {
    memory.WriteByte(pid, address, 0);
    mainMenuIcon_->setChecked(true);
    context_.sounds.PlayOnSound();
  } else {
    memory.WriteByte(pid, address, 1);
    mainMenuIcon_->setChecked(false);
    context_.sounds.PlayOffSound();
  }
}

void OtherSwitchesGroup::ToggleDialogueBox() {
  const TargetMemory& memory = context_.memory;
  const int32_t pid = context_.session.TargetPid;
  // The box keeps the check the click gave it; the sound tells what was written.
  const uint32_t address = context_.session.addresses.DialogueUiAddr + misc::kDialogueBoxShown;
  if (memory.ReadInt32(pid, address) == 1) {
    memory.WriteInt32(pid, address, 0);
    context_.sounds.PlayOnSound();
  } else {
    memory.WriteInt32(pid, address, 1);
    context_.sounds.PlayOffSound();
  }
}

void OtherSwitchesGroup::ToggleMinimapShown() {
  const bool on = context_.memory.FlipInt32(context_.session.TargetPid,
                                            misc::Minimap(context_) + misc::kMinimapShown) == 1;
  minimapShown_->setChecked(on);
  context_.sounds.PlaySwitchSound(on);
}

void OtherSwitchesGroup::ToggleMinimapWord() {
  const TargetMemory& memory = context_.memory;
  const int32_t pid = context_.session.TargetPid;
  const uint32_t minimap = misc::Minimap(context_);
  const bool wasOn = memory.ReadInt32(pid, minimap + misc::kMinimapSwitchWord) != 0;
  memory.WriteInt32(pid, minimap + misc::kMinimapSwitchWord, wasOn ? 0 : 1);
  memory.WriteInt32(pid, minimap + misc::kMinimapSecondWord, wasOn ? 1 : 0);
  minimapWord_->setChecked(!wasOn);
  context_.sounds.PlaySwitchSound(!wasOn);
}

void OtherSwitchesGroup::Refresh() {
  const AddressTable& addresses = context_.session.addresses;
  const uint32_t music = MusicVolumes();
  const uint32_t sfx = SfxVolumes();
  const uint32_t minimap = misc::Minimap(context_);
  const uint32_t dialogueUi = addresses.DialogueUiAddr;
  // Every field shown, in one transfer: the game's own fields first, those behind pointers
  // last (an object the game has not made costs one transfer more, see FieldBatch).
  FieldBatch fields(context_.memory, context_.session.TargetPid);
  for (int k = 0; k < 5; ++k) {
    fields.Add(StatusByte(k), 1);
  }
  fields.Add(addresses.BattleAddr - misc::kSnowBefore, misc::kSnowBefore - misc::kRainBefore + 1);
  fields.Add(addresses.ReviveFlagAddr, 1);
  fields.Add(addresses.IllusionFlagAddr, 1);
  for (uint32_t offset : kDialogueLayoutOffsets) {
    fields.Add(dialogueUi + offset, 4);
  }
  fields.Add(music, 8);
  fields.Add(sfx, 8);
  fields.Add(minimap + misc::kMinimapPlacement, 16);
  fields.Add(minimap + misc::kMinimapShown, 4);
  fields.Add(minimap + misc::kMinimapShownWord, 4);
  fields.Read();

  for (int bar = 0; bar < kBarCount; ++bar) {
    const uint32_t slot = 4 * static_cast<uint32_t>(bar % 2);
    const int64_t position =
        bar < 2 ? fields.ReadInt32(music + slot) / misc::kMusicVolumeStep
                : TruncateToInteger(static_cast<double>(fields.ReadFloat(sfx + slot)) * 100.0) / 2;
    const QSignalBlocker blocker(bars_[bar]);
    bars_[bar]->setValue(static_cast<int>(std::clamp<int64_t>(position, 0, kBarMaximum)));
  }

  for (int k = 0; k < 5; ++k) {
    statuses_[k]->setChecked(fields.ReadByte(StatusByte(k)) != 0);
  }

  for (int i = 0; i < 4; ++i) {
    minimapBoxes_[i]->ShowNumber(
        fields.ReadInt32(minimap + misc::kMinimapPlacement + 4 * static_cast<uint32_t>(i)));
  }
  minimapShown_->setChecked(fields.ReadInt32(minimap + misc::kMinimapShown) != 0);
  minimapWord_->setChecked(fields.ReadInt32(minimap + misc::kMinimapShownWord) != 0);

  for (int i = 0; i < kDialogueLayoutCount; ++i) {
    dialogueLayoutBoxes_[i]->ShowNumber(fields.ReadInt32(dialogueUi + kDialogueLayoutOffsets[i]));
  }

  for (NumberEdit* box : minimapBoxes_) {
    box->setCursorPosition(box->text().size());
  }
  for (NumberEdit* box : dialogueLayoutBoxes_) {
    box->setCursorPosition(box->text().size());
  }

  snow_->setChecked(fields.ReadByte(addresses.BattleAddr - misc::kSnowBefore) != 0);
  rain_->setChecked(fields.ReadByte(addresses.BattleAddr - misc::kRainBefore) != 0);
  revive_->setChecked(fields.ReadByte(addresses.ReviveFlagAddr) != 0);
  illusion_->setChecked(fields.ReadByte(addresses.IllusionFlagAddr) != 0);
}

}  // namespace vellmora
