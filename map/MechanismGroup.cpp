// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/MechanismGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/AppContext.h"
#include "app/FormNames.h"
#include "app/NumberEdit.h"
#include "app/PartyMembers.h"
#include "map/MapObjects.h"

namespace vellmora::map {

MechanismGroup::MechanismGroup(MapTools& tools, QWidget* parent)
    : QGroupBox(QStringLiteral("机关"), parent), tools_(tools) {
  setObjectName(QStringLiteral("分组框14"));
  createWidgets();
  connectWidgets();
}

void MechanismGroup::createWidgets() {
  nextMechanism_ = new QPushButton(QStringLiteral("室外下一机关"), this);
  nextMechanism_->setObjectName(QStringLiteral("超级按钮34"));
  openAll_ = new QPushButton(QStringLiteral("开启所有机关"), this);
  openAll_->setObjectName(QStringLiteral("超级按钮37"));
  openFound_ = new QCheckBox(QStringLiteral("自动开启"), this);
  openFound_->setObjectName(QStringLiteral("选择框26"));
  jumpThere_ = new QCheckBox(QStringLiteral("跳到机关所在地"), this);
  jumpThere_->setObjectName(QStringLiteral("选择框27"));
  opener_ = new QComboBox(this);
  opener_->setObjectName(QStringLiteral("组合框32"));
  for (const QString& member : kPartyMemberNames) {
    opener_->addItem(member);
  }
  people_ = new NumberEdit(QStringLiteral("编辑框54"), this);
  people_->setMaximumWidth(60);

  auto* grid = new QGridLayout(this);
  grid->addWidget(nextMechanism_, 0, 0);
  grid->addWidget(openAll_, 0, 1);
  grid->addWidget(openFound_, 1, 0);
  grid->addWidget(jumpThere_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("开启人"), this), 2, 0);
  grid->addWidget(opener_, 2, 1, Qt::AlignLeft);
  grid->addWidget(new QLabel(QStringLiteral("开启人数"), this), 3, 0);
  grid->addWidget(people_, 3, 1, Qt::AlignLeft);
  grid->setColumnStretch(2, 1);
}

void MechanismGroup::connectWidgets() {
  connect(nextMechanism_, &QPushButton::clicked, this, &MechanismGroup::WalkToNextMechanism);
  connect(openAll_, &QPushButton::clicked, this, &MechanismGroup::OpenAll);
  connect(opener_, &QComboBox::activated, this, [this](int index) {
    tools_.context().memory.WriteInt32(tools_.pid(), currentMechanismAddr_ + kMechanismValue,
                                       index);
    tools_.PlayOnSound();
  });
  connect(people_, &NumberEdit::entered, this, [this](const QString&, qint64 number) {
    tools_.context().memory.WriteInt32(tools_.pid(), currentMechanismAddr_ + kMechanismValue,
                                       number);
  });
}

void MechanismGroup::WalkToNextMechanism() {
  const TargetMemory& memory = tools_.context().memory;
  int& cursor = tools_.context().session.MechanismWalkCursor;
  const uint32_t base = tools_.OutdoorBase();
  if (cursor <= 0 || cursor > kLastOutdoorIndex) {
    currentMechanismAddr_ = base;
  }
  const std::optional<MapTools::Found> found = tools_.NextRecord(
      base, kLastOutdoorIndex, cursor, [](uint32_t, int kind) { return IsMechanismKind(kind); });
  if (!found) {
    currentMechanismAddr_ = base;
    tools_.PlayOffSound();
    return;
  }
  const auto [record, kind] = *found;
  currentMechanismAddr_ = record;

  // A mechanism for a number of people shows that number; the opener is not its business.
  if (kind == Kind::CrowdMechanism) {
    opener_->setEnabled(false);
    people_->setEnabled(true);
    people_->setText(QString::number(memory.ReadInt32(tools_.pid(), record + kMechanismValue)));
  }
  if (openFound_->isChecked()) {
    if (kind == Kind::CrowdMechanism) {
      memory.WriteInt32(tools_.pid(), record + kMechanismValue, 0);  // nobody needed
    } else {
      memory.WriteByte(tools_.pid(), record + kState, 1);
    }
  }
  if (jumpThere_->isChecked()) {
    tools_.MoveLeaderOnto(record, /*withLayer=*/true);
  }
  tools_.PlayOnSound();
}

void MechanismGroup::OpenAll() {
  for (int i = 0; i <= kLastOutdoorIndex; ++i) {
    const uint32_t record = MapTools::RecordAddr(tools_.OutdoorBase(), i);
    if (IsMechanismKind(tools_.KindAt(record))) {
      tools_.SetStateAndFlags(record, 1);
    }
  }
  tools_.PlayOnSound();
}

}  // namespace vellmora::map
