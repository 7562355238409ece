// SPDX-License-Identifier: GPL-3.0-or-later
#include "inventory/WorldMapGroup.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSignalBlocker>

#include "app/AppContext.h"
#include "app/ChosenRow.h"
#include "app/RowChoice.h"
#include "inventory/InventoryShared.h"

namespace vellmora {

namespace {

constexpr int32_t kClosed = 0;
constexpr int32_t kOpen = 1;
constexpr int32_t kOpenForRepeatedVisits = 2;
// Items of the state box past the three states: commands for every destination.
constexpr int kOpenAll = 3;
constexpr int kOpenAllForRepeatedVisits = 4;
constexpr int kCloseAll = 5;

}  // namespace

WorldMapGroup::WorldMapGroup(AppContext& context, QWidget* parent)
    : QGroupBox(parent), context_(context) {
  createWidgets();
  connectWidgets();
}

QString WorldMapGroup::StateSuffix(int32_t state) {
  switch (state) {
    case kOpen:
      return QStringLiteral("　√");
    case kOpenForRepeatedVisits:
      return QStringLiteral("　　√√");
    default:
      return {};
  }
}

void WorldMapGroup::createWidgets() {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* row = new QHBoxLayout(this);
  destinations_ = new QListWidget(this);
  destinations_->setObjectName(QStringLiteral("选择列表框3"));
  // Fifteen short names: three rows of five side by side instead of one tall column.
  destinations_->setFlow(QListView::LeftToRight);
  destinations_->setWrapping(true);
  destinations_->setResizeMode(QListView::Adjust);
  const QSize cell(fontMetrics().horizontalAdvance(QStringLiteral("镇镇镇镇　　√√")) + 16,
                   fontMetrics().height() + 6);
  destinations_->setGridSize(cell);
  // Room for the five columns, so the group keeps three rows at its natural width too.
  destinations_->setMinimumWidth(5 * cell.width() + 2 * destinations_->frameWidth() + 4);
  destinations_->setFixedHeight(3 * cell.height() + 8);
  row->addWidget(destinations_, 1);

  state_ = new QComboBox(this);
  state_->setObjectName(QStringLiteral("组合框196"));
  state_->addItems({QStringLiteral("未开启不可前往 "), QStringLiteral("已开启不可前往  √"),
                    QStringLiteral("已开启重复前往  √√"), QStringLiteral("御剑全开不可前往√"),
                    QStringLiteral("御剑全开重复前往√√"), QStringLiteral("御剑全关")});
  state_->setCurrentIndex(-1);  // no destination chosen yet
  row->addWidget(state_, 0, Qt::AlignTop);
}

void WorldMapGroup::connectWidgets() {
  connect(new RowChoice(*destinations_), &RowChoice::chosen, this,
          &WorldMapGroup::ShowDestinationStates);
  connect(state_, &QComboBox::activated, this, &WorldMapGroup::ChooseState);
}

uint32_t WorldMapGroup::StateAddr(int destination) const {
  return context_.session.addresses.WorldMapAddr + 4 * static_cast<uint32_t>(destination);
}

void WorldMapGroup::ShowState(int destination, int32_t state) {
  QListWidgetItem* item = destinations_->item(destination);
  if (!item || (state != kClosed && state != kOpen && state != kOpenForRepeatedVisits)) {
    return;  // an unknown or unreadable state leaves the text as it is
  }
  item->setText(context_.catalogues.Name(Catalogue::Places, destination) + StateSuffix(state));
}

void WorldMapGroup::ShowDestinationStates() {
  const int32_t pid = context_.session.TargetPid;
  const int destination = ChosenRow(*destinations_);
  if (destination >= 0) {
    // Without a game, or with a state that cannot be read, the box shows no item; a stored
    // value that is an item's index selects it, a command item included.
    const int32_t state = pid > 0 ? context_.memory.ReadInt32(pid, StateAddr(destination)) : -1;
    const QSignalBlocker quiet(state_);
    state_->setCurrentIndex(state >= 0 && state < state_->count() ? state : -1);
  }
  if (destination >= 0 && pid > 0) {
    for (int other = 0; other < kDestinations; ++other) {
      ShowState(other, context_.memory.ReadInt32(pid, StateAddr(other)));
    }
  }
  context_.sounds.PlayOnSound();
}

void WorldMapGroup::ChooseState(int index) {
  const int32_t pid = context_.session.TargetPid;
  if (pid <= 0) {
    return;
  }
  const auto setAll = [&](int32_t state) {
    for (int destination = 0; destination < kDestinations; ++destination) {
      context_.memory.WriteInt32(pid, StateAddr(destination), state);
      ShowState(destination, state);
    }
  };
  switch (index) {
    case kOpenAll:
      setAll(kOpen);
      break;
    case kOpenAllForRepeatedVisits:
      setAll(kOpenForRepeatedVisits);
      break;
    case kCloseAll:
      setAll(kClosed);
      break;
    default:
      if (const int destination = ChosenRow(*destinations_); destination >= 0 && index >= 0) {
        context_.memory.WriteInt32(pid, StateAddr(destination), index);
        ShowState(destination, index);
      }
      break;
  }
  context_.sounds.PlayOnSound();
}

}  // namespace vellmora
