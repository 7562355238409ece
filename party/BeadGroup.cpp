// SPDX-License-Identifier: GPL-3.0-or-later
#include "party/BeadGroup.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/AppContext.h"
#include "app/NumberEdit.h"

namespace vellmora {

const std::array<const char*, BeadGroup::kBeadCount> BeadGroup::kBeadNames = {
    "水灵珠", "火灵珠", "风灵珠", "雷灵珠", "土灵珠", "混元珠", "五灵珠"};

BeadGroup::BeadGroup(AppContext& context, QWidget* parent) : QGroupBox(parent), context_(context) {
  createWidgets();
  connectWidgets();
}

void BeadGroup::createWidgets() {
  auto* grid = new QGridLayout(this);
  for (int k = 0; k < kBeadCount; ++k) {
    auto* label = new QLabel(QString::fromUtf8(kBeadNames[k]), this);
    // The two special beads' labels are named on the form.
    if (k == 5) {
      label->setObjectName(QStringLiteral("透明标签27"));
    } else if (k == 6) {
      label->setObjectName(QStringLiteral("透明标签34"));
    }
    counters_[k] = new NumberEdit(QStringLiteral("编辑框%1").arg(42 + k), this);
    counters_[k]->setMaximumWidth(50);
    grid->addWidget(label, k, 0);
    grid->addWidget(counters_[k], k, 1);
  }
  value_ = new NumberEdit(QStringLiteral("编辑框49"), this);
  value_->setText(QStringLiteral("255"));
  value_->setMaximumWidth(50);
  setAll_ = new QPushButton(QStringLiteral("＝255"), this);
  setAll_->setObjectName(QStringLiteral("超级按钮16"));
  grid->addWidget(setAll_, kBeadCount, 0);
  grid->addWidget(value_, kBeadCount, 1);
  grid->setRowStretch(kBeadCount + 1, 1);
}

void BeadGroup::connectWidgets() {
  for (int k = 0; k < kBeadCount; ++k) {
    connect(counters_[k], &NumberEdit::entered, this, [this, k](const QString&, qint64 n) {
      context_.memory.WriteByte(context_.session.TargetPid,
                                context_.session.addresses.BeadUseAddr + k, n);
    });
  }
  connect(setAll_, &QPushButton::clicked, this, &BeadGroup::SetAllCounters);
}

void BeadGroup::SetAllCounters() {
  const QString value = value_->text();
  for (NumberEdit* counter : counters_) {
    counter->EnterText(value);
  }
  context_.sounds.PlayOnSound();
}

}  // namespace vellmora
