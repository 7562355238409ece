// SPDX-License-Identifier: GPL-3.0-or-later
#include "party/AttributesGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>

#include "app/AppContext.h"
#include "app/Lock.h"
#include "app/NumberEdit.h"
#include "app/NumberEntry.h"
#include "core/FieldBatch.h"
#include "core/GameObjects.h"
#include "party/PartyCommon.h"

namespace vellmora {

namespace {

constexpr uint32_t kLevelOffset = 0x0;
constexpr uint32_t kExperienceOffset = 0x6c;
constexpr uint32_t kJingMaxOffset = 0x4;
constexpr uint32_t kQiMaxOffset = 0x8;
constexpr uint32_t kShenMaxOffset = 0xc;
constexpr uint32_t kJingOffset = 0x154;
constexpr uint32_t kQiOffset = 0x158;
constexpr uint32_t kShenOffset = 0x15c;
constexpr uint32_t kMoneyOffset = 0x1b84;         // from the first party record
constexpr uint32_t kPartyElementsOffset = 0x18;   // from the leader index
constexpr uint32_t kLeaderPositionOffset = 0x9c;  // in the leader's actor record
constexpr int kMaxLevel = 100;
constexpr int kBeadCount = 7;  // spirit-bead counters, one byte each
constexpr int32_t kHeldElementValue = 9;

const char* const kPositionBoxNames[] = {"编辑框24", "编辑框25", "编辑框26"};

NumberEdit* AddEdit(QGridLayout* grid, QWidget* parent, const char* objectName, int row,
                    int column) {
  auto* edit = new NumberEdit(QString::fromUtf8(objectName), parent);
  edit->setMaximumWidth(80);
  grid->addWidget(edit, row, column);
  return edit;
}

void AddLabel(QGridLayout* grid, QWidget* parent, const QString& text, int row, int column) {
  grid->addWidget(new QLabel(text, parent), row, column, Qt::AlignRight);
}

}  // namespace

const std::array<AttributesGroup::MemberField, 15> AttributesGroup::kMemberFields = {{
    {"编辑框6", kJingOffset},
    {"编辑框7", kJingMaxOffset},
    {"编辑框8", kQiOffset},
    {"编辑框9", kQiMaxOffset},
    {"编辑框10", kShenOffset},
    {"编辑框11", kShenMaxOffset},
    {"编辑框12", 0x10},
    {"编辑框13", 0x14},
    {"编辑框14", 0x18},
    {"编辑框15", 0x1c},
    {"编辑框16", 0x20},
    {"编辑框17", 0x24},
    {"编辑框18", 0x28},
    {"编辑框19", 0x2c},
    {"编辑框20", 0x30},
}};

AttributesGroup::AttributesGroup(AppContext& context, QWidget* parent)
    : QGroupBox(parent),
      context_(context),
      jingTimer_(QStringLiteral("时钟20"), 0, context_.beats, this),
      qiTimer_(QStringLiteral("时钟21"), 0, context_.beats, this),
      shenTimer_(QStringLiteral("时钟22"), 0, context_.beats, this),
      levelTimer_(QStringLiteral("时钟43"), 0, context_.beats, this),
      elementTimer_(QStringLiteral("时钟59"), 0, context_.beats, this) {
  createWidgets();
  connectWidgets();
}

void AttributesGroup::createWidgets() {
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);

  member_ = new QComboBox(this);
  member_->setObjectName(QStringLiteral("组合框1"));
  for (const QString& name : kPartyMemberNames) {
    member_->addItem(name);
  }
  wholeParty_ = new QCheckBox(QStringLiteral("是否全员锁定"), this);
  wholeParty_->setObjectName(QStringLiteral("选择框113"));
  AddLabel(grid, this, QStringLiteral("人物"), 0, 0);
  grid->addWidget(member_, 0, 1);
  grid->addWidget(wholeParty_, 0, 2, 1, 2);

  AddLabel(grid, this, QStringLiteral("等级"), 1, 0);
  level_ = AddEdit(grid, this, "编辑框3", 1, 1);
  AddLabel(grid, this, QStringLiteral("经验"), 1, 2);
  experience_ = AddEdit(grid, this, "编辑框4", 1, 3);
  AddLabel(grid, this, QStringLiteral("升级经验"), 2, 2);
  nextLevelExp_ = AddEdit(grid, this, "编辑框5", 2, 3);
  AddLabel(grid, this, QStringLiteral("金钱"), 2, 0);
  money_ = AddEdit(grid, this, "编辑框21", 2, 1);

  // The three vitals: current, maximum and the lock that tops the current value up.
  const struct {
    const char* name;
    const char* lockName;
    QCheckBox** lock;
  } vitals[] = {{"精", "选择框98", &jingLock_},
                {"气", "选择框99", &qiLock_},
                {"神", "选择框100", &shenLock_}};
  int row = 3;
  int field = 0;
  for (const auto& vital : vitals) {
    AddLabel(grid, this, QString::fromUtf8(vital.name), row, 0);
    memberEdits_[field] = AddEdit(grid, this, kMemberFields[field].objectName, row, 1);
    AddLabel(grid, this, QStringLiteral("最大"), row, 2);
    memberEdits_[field + 1] = AddEdit(grid, this, kMemberFields[field + 1].objectName, row, 3);
    *vital.lock = new QCheckBox(QString::fromUtf8(vital.name), this);
    (*vital.lock)->setObjectName(QString::fromUtf8(vital.lockName));
    grid->addWidget(*vital.lock, row, 4);
    field += 2;
    ++row;
  }

  // 武 防 速 运, then the five element values, two to a row.
  const char* const valueNames[] = {"武", "防", "速", "运", "水", "火", "风", "雷", "土"};
  for (int i = 0; i < 9; ++i, ++field) {
    const int r = row + i / 2;
    const int column = (i % 2) * 2;
    AddLabel(grid, this, QString::fromUtf8(valueNames[i]), r, column);
    memberEdits_[field] = AddEdit(grid, this, kMemberFields[field].objectName, r, column + 1);
  }
  row += 5;

  levelLock_ = new QCheckBox(QStringLiteral("升一百级"), this);
  levelLock_->setObjectName(QStringLiteral("选择框115"));
  grid->addWidget(levelLock_, row - 1, 4);

  // The party's own element values, kept at 9 by the unlabelled lock beside them.
  auto* elementsTitle = new QLabel(QStringLiteral("队伍五行"), this);
  grid->addWidget(elementsTitle, row, 0, 1, 5);
  ++row;
  const char* const elementNames[] = {"水", "火", "风", "雷", "土"};
  auto* elementRow = new QHBoxLayout;
  for (int k = 0; k < 5; ++k) {
    elementRow->addWidget(new QLabel(QString::fromUtf8(elementNames[k]), this));
    partyElements_[k] = new NumberEdit(QStringLiteral("五灵轮编辑框%1").arg(8 + k), this);
    partyElements_[k]->setMaximumWidth(40);
    elementRow->addWidget(partyElements_[k]);
  }
  elementLock_ = new QCheckBox(this);
  elementLock_->setObjectName(QStringLiteral("五灵轮选择框14"));
  elementLock_->setToolTip(QStringLiteral("队伍五行锁定为9"));
  elementRow->addWidget(elementLock_);
  elementRow->addStretch();
  grid->addLayout(elementRow, row, 0, 1, 5);
  grid->setRowStretch(row + 1, 1);
  grid->setColumnStretch(5, 1);
}

void AttributesGroup::connectWidgets() {
  connect(&context_.refreshTimers.attributes(), &FormTimer::ticked, this,
          &AttributesGroup::RefreshTick);
  context_.refreshTimers.AddShow(context_.refreshTimers.attributes(), this,
                                 &AttributesGroup::ShowValues);
  connect(member_, &QComboBox::activated, this, [this] { context_.sounds.PlayOnSound(); });

  const TargetMemory& memory = context_.memory;
  const Session& session = context_.session;
  connect(level_, &NumberEdit::entered, this, [&memory, &session](const QString&, qint64 n) {
    memory.WriteInt32(session.TargetPid, session.MemberAddr + kLevelOffset,
                      std::clamp<qint64>(n, 0, kMaxLevel));
  });
  connect(experience_, &NumberEdit::entered, this, [&memory, &session](const QString&, qint64 n) {
    memory.WriteInt32(session.TargetPid, session.MemberAddr + kExperienceOffset, n);
  });
  connect(nextLevelExp_, &NumberEdit::entered, this, [&memory, &session](const QString&, qint64 n) {
    memory.WriteInt32(session.TargetPid, session.ShownExpAddr, n);
  });
  for (size_t i = 0; i < kMemberFields.size(); ++i) {
    const uint32_t offset = kMemberFields[i].offset;
    connect(memberEdits_[i], &NumberEdit::entered, this,
            [offset, &memory, &session](const QString&, qint64 n) {
              memory.WriteInt32(session.TargetPid, session.MemberAddr + offset, n);
            });
  }
  connect(money_, &NumberEdit::entered, this, [&memory, &session](const QString&, qint64 n) {
    memory.WriteInt32(session.TargetPid, session.addresses.PartyAddr + kMoneyOffset, n);
  });
  for (uint32_t k = 0; k < partyElements_.size(); ++k) {
    connect(partyElements_[k], &NumberEdit::entered, this,
            [k, &memory, &session](const QString&, qint64 n) {
              memory.WriteInt32(session.TargetPid,
                                session.addresses.LeaderIndexAddr + kPartyElementsOffset + 4 * k,
                                n);
            });
  }

  ConnectLock(*jingLock_, jingTimer_, context_.sounds);
  ConnectLock(*qiLock_, qiTimer_, context_.sounds);
  ConnectLock(*shenLock_, shenTimer_, context_.sounds);
  ConnectLock(*levelLock_, levelTimer_, context_.sounds);
  ConnectLock(*elementLock_, elementTimer_, context_.sounds);
  connect(&jingTimer_, &FormTimer::ticked, this,
          [this] { TopUpVital(kJingMaxOffset, kJingOffset); });
  connect(&qiTimer_, &FormTimer::ticked, this, [this] { TopUpVital(kQiMaxOffset, kQiOffset); });
  connect(&shenTimer_, &FormTimer::ticked, this,
          [this] { TopUpVital(kShenMaxOffset, kShenOffset); });
  connect(&levelTimer_, &FormTimer::ticked, this, &AttributesGroup::HoldBelowLevel100);
  connect(&elementTimer_, &FormTimer::ticked, this, &AttributesGroup::HoldPartyElements);
}

QLineEdit* AttributesGroup::PositionBox(int axis) {
  if (!positionBoxes_[axis]) {
    positionBoxes_[axis] =
        window()->findChild<QLineEdit*>(QString::fromUtf8(kPositionBoxNames[axis]));
  }
  return positionBoxes_[axis];
}

void AttributesGroup::RefreshTick() {
  ShowValues();
  // 10: hotkeys only while the game is in front.
  context_.RefreshHotkeys();
}

void AttributesGroup::ShowValues() {
  const TargetMemory& memory = context_.memory;
  Session& session = context_.session;
  const AddressTable& addresses = session.addresses;
  const int32_t pid = session.TargetPid;

  session.MemberAddr =
      addresses.PartyAddr + static_cast<uint32_t>(member_->currentIndex()) * session.PartyStride;
  const uint32_t expTable = ExpTableAddr(context_.memory, context_.session);
  // What does not depend on another read, in one transfer: the chosen member's level, maxima,
  // combat values and experience, its current vitals, the money, the leader index with the
  // party's element values after it, and the spirit-bead counters.
  FieldBatch fields(memory, pid);
  fields.Add(session.MemberAddr, kExperienceOffset + 4);
  fields.Add(session.MemberAddr + kJingOffset, kShenOffset + 4 - kJingOffset);
  fields.Add(addresses.PartyAddr + kMoneyOffset, 4);
  fields.Add(addresses.LeaderIndexAddr,
             kPartyElementsOffset + 4 * static_cast<uint32_t>(partyElements_.size()));
  fields.Add(addresses.BeadUseAddr, kBeadCount);
  fields.Read();

  // 1-2: the chosen member, its level and experience.
  const int32_t level = fields.ReadInt32(session.MemberAddr + kLevelOffset);
  // 3: the experience table's entry for the level just read (not for what the player may be
  // typing into the level box), within the levels the game has; 6: where the leader stands.
  const auto shownLevel = static_cast<uint32_t>(std::clamp<int32_t>(level, 0, kMaxLevel));
  session.ShownExpAddr = expTable + 4 * shownLevel;
  session.LeaderActorAddr =
      addresses.ActorTableAddr +
      static_cast<uint32_t>(fields.ReadInt32(addresses.LeaderIndexAddr)) * party::kActorStride;
  session.LeaderPosAddr = session.LeaderActorAddr + kLeaderPositionOffset;
  fields.Add(session.ShownExpAddr, 4);
  fields.Add(session.LeaderPosAddr, 12);
  fields.Read();

  level_->ShowNumber(level);
  experience_->ShowNumber(fields.ReadInt32(session.MemberAddr + kExperienceOffset));
  nextLevelExp_->ShowNumber(fields.ReadInt32(session.ShownExpAddr));

  // 4-5: vitals, combat and element values; the money.
  for (size_t i = 0; i < kMemberFields.size(); ++i) {
    memberEdits_[i]->ShowNumber(fields.ReadInt32(session.MemberAddr + kMemberFields[i].offset));
  }
  money_->ShowNumber(fields.ReadInt32(addresses.PartyAddr + kMoneyOffset));

  for (int axis = 0; axis < 3; ++axis) {
    ShowInEdit(PositionBox(axis), FloatText(fields.ReadFloat(session.LeaderPosAddr +
                                                             4 * static_cast<uint32_t>(axis))));
  }

  // 7: the spirit-bead counters.
  for (int i = 0; i < kBeadCount; ++i) {
    if (auto* bead = context_.controlTables.Get<NumberEdit>(ControlTable::BeadCountEdits, i + 1)) {
      bead->ShowNumber(fields.ReadByte(addresses.BeadUseAddr + static_cast<uint32_t>(i)));
    }
  }

  // 9: the party's element values.
  for (uint32_t k = 0; k < partyElements_.size(); ++k) {
    partyElements_[k]->ShowNumber(
        fields.ReadInt32(addresses.LeaderIndexAddr + kPartyElementsOffset + 4 * k));
  }
}

template <typename PerMember>
void AttributesGroup::ForEachLockedMember(PerMember perMember) const {
  const Session& session = context_.session;
  for (int m :
       LockedMembers(context_.memory, session, member_->currentIndex(), wholeParty_->isChecked())) {
    perMember(session.addresses.PartyAddr + static_cast<uint32_t>(m) * session.PartyStride);
  }
}

void AttributesGroup::TopUpVital(uint32_t maximumOffset, uint32_t currentOffset) {
  const TargetMemory& memory = context_.memory;
  const int32_t pid = context_.session.TargetPid;
  if (IsInBattle(memory, context_.session)) {
    return;
  }
  ForEachLockedMember([&](uint32_t record) {
    const int32_t maximum = memory.ReadInt32(pid, record + maximumOffset);
    if (maximum != memory.ReadInt32(pid, record + currentOffset)) {
      memory.WriteInt32(pid, record + currentOffset, maximum);
    }
  });
}

void AttributesGroup::HoldBelowLevel100() {
  const TargetMemory& memory = context_.memory;
  const int32_t pid = context_.session.TargetPid;
  if (IsInBattle(memory, context_.session)) {
    return;
  }
  ForEachLockedMember([&](uint32_t record) {
    if (memory.ReadInt32(pid, record + kLevelOffset) != kMaxLevel) {
      return;
    }
    memory.WriteInt32(pid, record + kLevelOffset, kMaxLevel - 1);
    // Reaching 100 again then costs no more than reaching 99 did.
    const uint32_t table = ExpTableAddr(context_.memory, context_.session);
    const int32_t for99 = memory.ReadInt32(pid, table + 4 * 98);
    if (for99 < memory.ReadInt32(pid, table + 4 * 99)) {
      memory.WriteInt32(pid, table + 4 * 99, for99);
    }
  });
}

void AttributesGroup::HoldPartyElements() {
  const TargetMemory& memory = context_.memory;
  const Session& session = context_.session;
  if (IsInBattle(memory, session)) {
    return;
  }
  for (uint32_t k = 0; k < 5; ++k) {
    memory.WriteInt32(session.TargetPid,
                      session.addresses.LeaderIndexAddr + kPartyElementsOffset + 4 * k,
                      kHeldElementValue);
  }
}

}  // namespace vellmora
