// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/CoordinatesGroup.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/AppContext.h"
#include "app/FormNames.h"
#include "app/NumberEdit.h"
#include "app/NumberEntry.h"
#include "map/MapObjects.h"

namespace vellmora::map {

namespace {

constexpr int kBoxWidth = 80;

}  // namespace

CoordinatesGroup::CoordinatesGroup(MapTools& tools, QWidget* parent)
    : QGroupBox(QStringLiteral("出口●坐标"), parent), tools_(tools) {
  setObjectName(QStringLiteral("分组框10"));
  createWidgets();
  connectWidgets();
}

void CoordinatesGroup::createWidgets() {
  const auto button = [this](const char* caption, int number) {
    auto* made = new QPushButton(QString::fromUtf8(caption), this);
    made->setObjectName(FormName("超级按钮", number));
    return made;
  };
  const auto box = [this](int number, const char* text) {
    auto* made = new QLineEdit(QString::fromUtf8(text), this);
    made->setObjectName(FormName("编辑框", number));
    made->setMaximumWidth(kBoxWidth);
    return made;
  };
  for (int axis = 0; axis < 3; ++axis) {
    // Filled by the attribute refresh, which finds them by name.
    position_[axis] = new NumberEdit(FormName("编辑框", 24 + axis), this);
    position_[axis]->setMaximumWidth(kBoxWidth);
    saved_[axis] = box(27 + axis, "");
  }
  forwardStep_ = box(30, "100");
  sideStep_ = box(56, "100");
  upStep_ = box(55, "50");
  forward_ = button("前＝W", 7);
  back_ = button("后＝", 8);
  left_ = button("左＝", 9);
  right_ = button("右＝", 10);
  up_ = button("上＝", 11);
  down_ = button("下＝", 12);
  save_ = button("保存坐标", 13);
  restore_ = button("取回坐标", 14);
  layer_ = button("地图层次", 81);
  nextExit_ = button("室外下一出口", 5);

  auto* grid = new QGridLayout(this);
  for (int axis = 0; axis < 3; ++axis) {
    grid->addWidget(position_[axis], 0, axis);
    grid->addWidget(saved_[axis], 1, axis);
  }
  grid->addWidget(save_, 0, 3);
  grid->addWidget(restore_, 1, 3);
  const struct {
    QPushButton* minus;
    QPushButton* plus;
    QLineEdit* step;
  } stepRows[] = {
      {forward_, back_, forwardStep_}, {left_, right_, sideStep_}, {up_, down_, upStep_}};
  int row = 2;
  for (const auto& stepRow : stepRows) {
    grid->addWidget(stepRow.minus, row, 0);
    grid->addWidget(stepRow.plus, row, 1);
    grid->addWidget(stepRow.step, row, 2);
    ++row;
  }
  grid->addWidget(layer_, row, 0, 1, 2);
  grid->addWidget(nextExit_, row, 2, 1, 2);
  grid->setColumnStretch(4, 1);
}

void CoordinatesGroup::connectWidgets() {
  for (int axis = 0; axis < 3; ++axis) {
    connect(position_[axis], &NumberEdit::entered, this, [this, axis](const QString& text, qint64) {
      WriteCoordinate(static_cast<Axis>(axis), static_cast<float>(LeadingNumber(text)));
    });
  }
  connect(forward_, &QPushButton::clicked, this, [this] { Step(kZ, -1, *forwardStep_); });
  connect(back_, &QPushButton::clicked, this, [this] { Step(kZ, +1, *forwardStep_); });
  connect(left_, &QPushButton::clicked, this, [this] { Step(kX, -1, *sideStep_); });
  connect(right_, &QPushButton::clicked, this, [this] { Step(kX, +1, *sideStep_); });
  connect(up_, &QPushButton::clicked, this, [this] { Step(kY, +1, *upStep_); });
  connect(down_, &QPushButton::clicked, this, [this] { Step(kY, -1, *upStep_); });
  connect(save_, &QPushButton::clicked, this, &CoordinatesGroup::SavePosition);
  connect(restore_, &QPushButton::clicked, this, &CoordinatesGroup::RestorePosition);
  connect(layer_, &QPushButton::clicked, this, &CoordinatesGroup::ToggleMapLayer);
  connect(nextExit_, &QPushButton::clicked, this, &CoordinatesGroup::WalkToNextExit);
}

void CoordinatesGroup::WriteCoordinate(Axis axis, float value) {
  const TargetMemory& memory = tools_.context().memory;
  const Session& session = tools_.context().session;
  const int32_t pid = tools_.pid();
  memory.WriteFloat(pid, session.LeaderPosAddr + 4 * axis, value);
  // The placement pair has no height.
  if (axis == kX) {
    memory.WriteFloat(pid, session.LeaderActorAddr + kPlacementX, value);
  } else if (axis == kZ) {
    memory.WriteFloat(pid, session.LeaderActorAddr + kPlacementZ, value);
  }
}

void CoordinatesGroup::Step(Axis axis, int sign, const QLineEdit& stepBox) {
  const int64_t step = EnteredInteger(stepBox.text());
  const float current = tools_.context().memory.ReadFloat(
      tools_.pid(), tools_.context().session.LeaderPosAddr + 4 * axis);
  // Summed as doubles: a huge step or coordinate must not overflow the integers.
  const double moved =
      static_cast<double>(TruncateToInteger(current)) + sign * static_cast<double>(step);
  WriteCoordinate(axis, static_cast<float>(moved));
  tools_.PlayOnSound();
}

void CoordinatesGroup::SavePosition() {
  for (int axis = 0; axis < 3; ++axis) {
    saved_[axis]->setText(position_[axis]->text());
  }
  tools_.PlayOnSound();
}

void CoordinatesGroup::RestorePosition() {
  for (int axis = 0; axis < 3; ++axis) {
    WriteCoordinate(static_cast<Axis>(axis),
                    static_cast<float>(EnteredInteger(saved_[axis]->text())));
  }
  tools_.PlayOnSound();
}

void CoordinatesGroup::ToggleMapLayer() {
  const int32_t layer = tools_.context().memory.FlipInt32(
      tools_.pid(), tools_.context().session.addresses.ActorLayerAddr);
  layer_->setText(QStringLiteral("地图层次%1").arg(layer));
  if (layer == 1) {
    tools_.PlayOnSound();
  } else {
    tools_.PlayOffSound();
  }
}

void CoordinatesGroup::WalkToNextExit() {
  const TargetMemory& memory = tools_.context().memory;
  int& cursor = tools_.context().session.ExitWalkCursor;
  int32_t destination = 0;
  // An exit leads somewhere and has a place to stand on.
  const std::optional<MapTools::Found> found = tools_.NextRecord(
      tools_.OutdoorBase(), kLastOutdoorIndex, cursor, [&](uint32_t record, int kind) {
        destination = memory.ReadInt32(tools_.pid(), record + kDestination);
        return IsExitKind(kind) && destination > 0 && !tools_.HasNoPosition(record);
      });
  if (!found) {
    tools_.PlayOffSound();
    return;
  }
  tools_.ShowDestination(destination);
  tools_.MoveLeaderOnto(found->record, /*withLayer=*/true);
  tools_.PlayOnSound();
}

}  // namespace vellmora::map
