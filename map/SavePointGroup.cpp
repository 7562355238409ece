// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/SavePointGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>

#include "app/AppContext.h"
#include "app/FormNames.h"
#include "hotkeys/WaitPumping.h"
#include "map/MapObjects.h"

namespace vellmora::map {

namespace {

// The outdoor record lent to the save dialogue when the map has no save point left.
constexpr int kBorrowedOutdoorRecord = 56;

}  // namespace

SavePointGroup::SavePointGroup(MapTools& tools, QWidget* parent)
    : QGroupBox(QStringLiteral("存档点"), parent), tools_(tools) {
  setObjectName(QStringLiteral("分组框15"));
  createWidgets();
  connectWidgets();
}

void SavePointGroup::createWidgets() {
  const auto button = [this](const char* caption, int number) {
    auto* made = new QPushButton(QString::fromUtf8(caption), this);
    made->setObjectName(FormName("超级按钮", number));
    return made;
  };
  const auto check = [this](const char* caption, int number) {
    auto* made = new QCheckBox(QString::fromUtf8(caption), this);
    made->setObjectName(FormName("选择框", number));
    return made;
  };
  saveAnywhere_ = button("手动存档", 40);
  saveIndoors_ = button("室内自动存档", 39);
  nextSavePoint_ = button("室外下一存档点", 38);
  triggerFound_ = check("存档点呼叫存档", 28);
  jumpThere_ = check("跳到存档点所在地", 29);
  triggerWhenNone_ = check("无存档点呼叫存档", 34);

  auto* grid = new QGridLayout(this);
  grid->addWidget(saveAnywhere_, 0, 0);
  grid->addWidget(saveIndoors_, 0, 1);
  grid->addWidget(nextSavePoint_, 0, 2);
  grid->addWidget(triggerFound_, 1, 0);
  grid->addWidget(jumpThere_, 1, 1);
  grid->addWidget(triggerWhenNone_, 1, 2);
  grid->setColumnStretch(3, 1);
}

void SavePointGroup::connectWidgets() {
  connect(saveAnywhere_, &QPushButton::clicked, this, &SavePointGroup::AllowSavingAnywhere);
  connect(saveIndoors_, &QPushButton::clicked, this, &SavePointGroup::SaveIndoors);
  connect(nextSavePoint_, &QPushButton::clicked, this, &SavePointGroup::WalkToNextSavePoint);
}

void SavePointGroup::AllowSavingAnywhere() {
  tools_.context().memory.WriteByte(tools_.pid(),
                                    tools_.context().session.addresses.ManualSaveFlagAddr, 1);
  tools_.PlayOnSound();
}

void SavePointGroup::SaveIndoors() {
  TriggerSaveDialogue(tools_.IndoorBase(), /*soundWhenTriggered=*/true);
}

void SavePointGroup::WalkToNextSavePoint() {
  int& cursor = tools_.context().session.SaveWalkCursor;
  const uint32_t base = tools_.OutdoorBase();
  if (cursor <= 0 || cursor > kLastOutdoorIndex) {
    currentSaveAddr_ = base;
  }
  const std::optional<MapTools::Found> found = tools_.NextRecord(
      base, kLastOutdoorIndex, cursor, [](uint32_t, int kind) { return kind == Kind::SavePoint; });
  if (!found) {
    currentSaveAddr_ = base;
    tools_.PlayOffSound();
    if (triggerWhenNone_->isChecked()) {
      TriggerSaveDialogue(MapTools::RecordAddr(base, kBorrowedOutdoorRecord),
                          /*soundWhenTriggered=*/false);
    }
    return;
  }
  const uint32_t record = found->record;
  currentSaveAddr_ = record;
  if (triggerFound_->isChecked()) {
    tools_.context().memory.WriteByte(tools_.pid(), record + kState, 1);
  }
  if (jumpThere_->isChecked()) {
    tools_.MoveLeaderOnto(record, /*withLayer=*/false);
  }
  tools_.PlayOnSound();
}

bool SavePointGroup::TriggerSaveDialogue(uint32_t record, bool soundWhenTriggered) {
  if (heldRecords_.contains(record)) {
    // The dialogue is already being opened by way of this record: its words stay as the
    // first trigger set them (they are the game's own only in that trigger's keeping), but
    // the click is answered as a trigger is.
    if (soundWhenTriggered) {
      tools_.PlayOnSound();
    }
    return false;
  }
  // The game and the memory access outlive this page; the words go back to the game that
  // lent them even if the page or the attached game changes during the wait.
  const TargetMemory& memory = tools_.context().memory;
  const int32_t pid = tools_.pid();
  const int32_t state = memory.ReadInt32(pid, record + kState);
  const int32_t present = memory.ReadInt32(pid, record + kPresent);
  const int32_t kind = memory.ReadInt32(pid, record + kKind);
  heldRecords_.insert(record);

  // Whole words: each write also clears the three bytes after the one it sets.
  memory.WriteInt32(pid, record + kKind, Kind::SavePoint);
  memory.WriteInt32(pid, record + kPresent, 1);
  memory.WriteInt32(pid, record + kState, 1);
  if (soundWhenTriggered) {
    tools_.PlayOnSound();
  }

  const QPointer<SavePointGroup> self(this);
  WaitPumping(kDialogueTriggerMs);

  memory.WriteInt32(pid, record + kKind, kind);
  memory.WriteInt32(pid, record + kPresent, present);
  memory.WriteInt32(pid, record + kState, state);
  if (self) {
    heldRecords_.remove(record);
  }
  return true;
}

}  // namespace vellmora::map
