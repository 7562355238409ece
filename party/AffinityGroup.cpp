// SPDX-License-Identifier: GPL-3.0-or-later
#include "party/AffinityGroup.h"

#include <QGridLayout>
#include <QPushButton>

#include "app/AppContext.h"
#include "app/NumberEdit.h"
#include "party/PartyCommon.h"

namespace vellmora {

namespace {

const char* const kButtonNames[] = {"超级按钮36", "超级按钮42", "超级按钮46", "超级按钮47",
                                    "超级按钮48"};
// The three members who can be made the favourite, and where their boxes are.
constexpr int kFirstCandidate = 1;
constexpr int kLastCandidate = 3;

}  // namespace

AffinityGroup::AffinityGroup(AppContext& context, QWidget* parent)
    : QGroupBox(parent), context_(context), message_(ModalMessageBox()) {
  createWidgets();
  connectWidgets();
}

void AffinityGroup::createWidgets() {
  auto* grid = new QGridLayout(this);
  for (int member = 0; member < kPartyMemberCount; ++member) {
    buttons_[member] = new QPushButton(kPartyMemberNames[member], this);
    buttons_[member]->setObjectName(QString::fromUtf8(kButtonNames[member]));
    boxes_[member] = new NumberEdit(QStringLiteral("编辑框%1").arg(58 + member), this);
    boxes_[member]->setMaximumWidth(70);
    grid->addWidget(buttons_[member], member, 0);
    grid->addWidget(boxes_[member], member, 1);
  }
  grid->setRowStretch(kPartyMemberCount, 1);
}

void AffinityGroup::connectWidgets() {
  connect(&context_.refreshTimers.roster(), &FormTimer::ticked, this, &AffinityGroup::RefreshTick);
  context_.refreshTimers.AddShow(context_.refreshTimers.roster(), this,
                                 &AffinityGroup::RefreshTick);
  for (int member = 0; member < kPartyMemberCount; ++member) {
    connect(boxes_[member], &NumberEdit::entered, this, [this, member](const QString&, qint64 n) {
      context_.memory.WriteInt32(context_.session.TargetPid,
                                 context_.session.addresses.AffinityAddr + 4 * member, n);
    });
  }
  connect(buttons_[0], &QPushButton::clicked, this, [this] {
    message_(this, QStringLiteral("？？？？"), QStringLiteral("所有结局都有他还不满足？"));
  });
  connect(buttons_[4], &QPushButton::clicked, this,
          [this] { message_(this, QStringLiteral("？？？？"), QStringLiteral("????????")); });
  for (int member = kFirstCandidate; member <= kLastCandidate; ++member) {
    connect(buttons_[member], &QPushButton::clicked, this,
            [this, member] { MakeFavourite(member); });
  }
}

void AffinityGroup::MakeFavourite(int member) {
  for (int m = kFirstCandidate; m <= kLastCandidate; ++m) {
    boxes_[m]->EnterText(m == member ? QStringLiteral("255") : QStringLiteral("100"));
  }
  context_.sounds.PlayOnSound();
}

void AffinityGroup::RefreshTick() {
  for (int member = 0; member < kPartyMemberCount; ++member) {
    boxes_[member]->ShowNumber(context_.memory.ReadInt32(
        context_.session.TargetPid, context_.session.addresses.AffinityAddr + 4 * member));
  }
}

}  // namespace vellmora
