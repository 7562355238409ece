// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/ElementGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <optional>
#include <vector>

#include "app/AppContext.h"
#include "app/FormNames.h"
#include "app/Lock.h"
#include "app/NumberEntry.h"
#include "core/FieldBatch.h"
#include "core/FormTimer.h"
#include "map/MapObjects.h"

namespace vellmora::map {

namespace {

// Exits and entrances the element walk passes over on request (kind 20 is a stop).
bool IsSkippedExitKind(int kind) {
  return IsKindIn(kind, {0, 14, 25});
}

}  // namespace

ElementGroup::ElementGroup(MapTools& tools, QWidget* parent)
    : QGroupBox(QStringLiteral("全体控制"), parent), tools_(tools) {
  setObjectName(QStringLiteral("分组框16"));
  createWidgets();
  connectWidgets();
  tools_.SetWalkBoxes(addressBox_, kindBox_, destinationBox_);
}

void ElementGroup::createWidgets() {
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
  const auto display = [this](int number, int width) {
    auto* made = new QLineEdit(this);
    made->setObjectName(FormName("编辑框", number));
    made->setReadOnly(true);  // shows what the walks found; typing there changes nothing
    made->setMaximumWidth(width);
    return made;
  };
  nextElement_ = button("地图下一元件", 43);
  clearElements_ = button("清空地图元件", 41);
  resetElements_ = button("重置所有元件", 45);
  jumpThere_ = check("跳到元件所在地", 30);
  trigger_ = check("自动触发", 35);
  skipExits_ = check("排除出入口", 33);
  clearMonsters_ = button("手动清怪", 44);
  respawnMonsters_ = button("手动刷怪", 35);
  autoClear_ = check("自动清怪", 31);
  autoRespawn_ = check("自动锁怪", 32);
  lastMonster_ = new QLineEdit(QStringLiteral("50"), this);
  lastMonster_->setObjectName(QStringLiteral("编辑框57"));
  lastMonster_->setMaximumWidth(50);
  addressBox_ = display(1006, 90);
  kindBox_ = display(1007, 50);
  destinationBox_ = display(1008, 50);
  respawnTimer_ = new FormTimer(QStringLiteral("时钟7"), 0, tools_.context().beats, this);
  clearTimer_ = new FormTimer(QStringLiteral("时钟8"), 0, tools_.context().beats, this);

  auto* grid = new QGridLayout(this);
  grid->addWidget(nextElement_, 0, 0);
  grid->addWidget(clearElements_, 0, 1);
  grid->addWidget(resetElements_, 0, 2);
  grid->addWidget(jumpThere_, 1, 0);
  grid->addWidget(trigger_, 1, 1);
  grid->addWidget(skipExits_, 1, 2);
  auto* shown = new QHBoxLayout;
  shown->addWidget(new QLabel(QStringLiteral("内存地址"), this));
  shown->addWidget(addressBox_);
  shown->addWidget(new QLabel(QStringLiteral("元件代码"), this));
  shown->addWidget(kindBox_);
  shown->addWidget(new QLabel(QStringLiteral("<"), this));
  shown->addWidget(destinationBox_);
  shown->addStretch(1);
  grid->addLayout(shown, 2, 0, 1, 3);
  grid->addWidget(clearMonsters_, 3, 0);
  grid->addWidget(respawnMonsters_, 3, 1);
  grid->addWidget(lastMonster_, 3, 2, Qt::AlignLeft);
  grid->addWidget(autoClear_, 4, 0);
  grid->addWidget(autoRespawn_, 4, 1);
  grid->setColumnStretch(3, 1);
}

void ElementGroup::connectWidgets() {
  connect(nextElement_, &QPushButton::clicked, this, &ElementGroup::WalkToNextElement);
  connect(clearElements_, &QPushButton::clicked, this, &ElementGroup::ClearElements);
  connect(resetElements_, &QPushButton::clicked, this, &ElementGroup::ResetElements);
  connect(clearMonsters_, &QPushButton::clicked, this, [this] {
    RunMonsterPass(MonsterPass::Clear);
    tools_.PlayOnSound();
  });
  connect(respawnMonsters_, &QPushButton::clicked, this, [this] {
    RunMonsterPass(MonsterPass::Respawn);
    tools_.PlayOnSound();
  });
  connect(autoClear_, &QCheckBox::clicked, this,
          [this] { ToggleAutomatic(*autoClear_, *clearTimer_, *autoRespawn_, *respawnTimer_); });
  connect(autoRespawn_, &QCheckBox::clicked, this,
          [this] { ToggleAutomatic(*autoRespawn_, *respawnTimer_, *autoClear_, *clearTimer_); });
  connect(clearTimer_, &FormTimer::ticked, this, [this] { RunMonsterPass(MonsterPass::Clear); });
  connect(respawnTimer_, &FormTimer::ticked, this,
          [this] { RunMonsterPass(MonsterPass::Respawn); });
}

void ElementGroup::WalkToNextElement() {
  const TargetMemory& memory = tools_.context().memory;
  int& cursor = tools_.context().session.ElementWalkCursor;
  const uint32_t base = tools_.OutdoorBase();
  if (cursor == 0) {
    currentElementAddr_ = base;
  }
  if (cursor > kLastOutdoorIndex || cursor < 0) {
    cursor = 0;
    currentElementAddr_ = base;
  }
  for (int i = cursor; i <= kLastOutdoorIndex; ++i) {
    const uint32_t record = MapTools::RecordAddr(base, i);
    const int kind = tools_.KindAt(record);
    tools_.ShowExamined(record, kind);
    currentElementAddr_ = record;
    cursor = i + 1;
    // An element without a place is passed over; the walk does not even wrap at it.
    if (tools_.HasNoPosition(record)) {
      continue;
    }
    if (skipExits_->isChecked()) {
      if (!IsSkippedExitKind(kind)) {
        // A big chest is opened by the game (the Space key below), never marked here.
        if (trigger_->isChecked() && kind != Kind::BigChest) {
          memory.WriteByte(tools_.pid(), record + kState, 1);
        }
        if (jumpThere_->isChecked()) {
          if (trigger_->isChecked() && kind == Kind::BigChest && tools_.IsGameInFront()) {
            tools_.DownUpSpace();
          }
          tools_.MoveLeaderOnto(record, /*withLayer=*/false);
          tools_.PlayOnSound();
          return;
        }
      }
    } else {
      if (trigger_->isChecked()) {
        memory.WriteByte(tools_.pid(), record + kState, 1);
      }
      if (jumpThere_->isChecked()) {
        tools_.MoveLeaderOnto(record, /*withLayer=*/true);
        tools_.PlayOnSound();
        return;
      }
    }
    WrapIfPastTheEnd();
  }
}

void ElementGroup::WrapIfPastTheEnd() {
  int& cursor = tools_.context().session.ElementWalkCursor;
  if (cursor > kLastOutdoorIndex) {
    cursor = 0;
    currentElementAddr_ = tools_.OutdoorBase();
    tools_.PlayOffSound();
  }
}

void ElementGroup::ClearElements() {
  const TargetMemory& memory = tools_.context().memory;
  for (int i = 0; i <= kLastOutdoorIndex; ++i) {
    const uint32_t record = MapTools::RecordAddr(tools_.OutdoorBase(), i);
    if (memory.ReadByte(tools_.pid(), record + kPresent) == 1) {
      memory.WriteByte(tools_.pid(), record + kPresent, 0);
    }
  }
  tools_.PlayOnSound();
}

void ElementGroup::ResetElements() {
  for (int i = 0; i <= kLastOutdoorIndex; ++i) {
    tools_.SetStateAndFlags(MapTools::RecordAddr(tools_.OutdoorBase(), i), 0);
  }
  tools_.PlayOnSound();
}

void ElementGroup::RunMonsterPass(MonsterPass pass) {
  const TargetMemory& memory = tools_.context().memory;
  const AddressTable& addresses = tools_.context().session.addresses;
  const int32_t pid = tools_.pid();
  if (memory.ReadInt32(pid, addresses.MapModeAddr) != kMazeMapMode) {
    return;
  }
  const int64_t last = EnteredInteger(lastMonster_->text());
  // However large the number typed, the pass ends with the game's memory that holds the
  // monsters: records past it do not exist. That end is asked once a game process (the
  // automatic modes run a pass twice a second), and again after a read inside it failed.
  if (monsterMemoryEndPid_ != pid || !monsterMemoryEnd_) {
    monsterMemoryEnd_ = memory.RegionEnd(pid, addresses.MonsterPresentAddr);
    monsterMemoryEndPid_ = pid;
  }
  const std::optional<uint64_t> end = monsterMemoryEnd_;
  std::vector<uint32_t> monsters;
  for (int64_t i = 0; i <= last; ++i) {
    const uint64_t monster = uint64_t{addresses.MonsterPresentAddr} + uint64_t(i) * kMonsterStride;
    if (!end || monster >= *end) {
      break;
    }
    monsters.push_back(static_cast<uint32_t>(monster));
  }
  // Every monster's presence byte in one transfer.
  const FieldBatch present = FieldBatch::ReadEach(memory, pid, monsters, 0, 1);
  if (!present.allReadWhole()) {
    monsterMemoryEnd_.reset();
  }
  const uint8_t from = pass == MonsterPass::Clear ? 1 : 0;
  const uint8_t to = pass == MonsterPass::Clear ? 0 : 1;
  for (uint32_t monster : monsters) {
    if (present.ReadByte(monster) == from) {
      memory.WriteByte(pid, monster, to);
    }
  }
}

void ElementGroup::ToggleAutomatic(QCheckBox& self, FormTimer& selfTimer, QCheckBox& other,
                                   const FormTimer& otherTimer) {
  if (otherTimer.isRunning()) {
    // The click changed nothing: the box goes back to its timer's state, silently.
    const QSignalBlocker blocker(self);
    self.setChecked(selfTimer.isRunning());
    return;
  }
  ToggleLock(selfTimer, self, tools_.context().sounds);
  other.setEnabled(!selfTimer.isRunning());
}

}  // namespace vellmora::map
