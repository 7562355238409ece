// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/MapGroup.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <vector>

#include "map/CoordinatesGroup.h"
#include "map/ElementGroup.h"
#include "map/ItemGroup.h"
#include "map/MapObjects.h"
#include "map/MechanismGroup.h"
#include "map/SavePointGroup.h"

namespace vellmora::map {

MapGroup::MapGroup(AppContext& context, QWidget* parent)
    : QGroupBox(parent), tools_(std::make_unique<MapTools>(context)) {
  setObjectName(QStringLiteral("分组框9"));
  // The element group holds the boxes every walk shows its records in: it comes first.
  auto* elements = new ElementGroup(*tools_, this);
  auto* items = new ItemGroup(*tools_, this);
  auto* coordinates = new CoordinatesGroup(*tools_, this);
  auto* savePoints = new SavePointGroup(*tools_, this);
  auto* mechanisms = new MechanismGroup(*tools_, this);

  // Three columns of groups, each group as tall as its content.
  auto* columns = new QHBoxLayout(this);
  for (const auto& column :
       {std::vector<QGroupBox*>{items}, std::vector<QGroupBox*>{coordinates, elements},
        std::vector<QGroupBox*>{savePoints, mechanisms}}) {
    auto* stack = new QVBoxLayout;
    for (QGroupBox* group : column) {
      stack->addWidget(group);
    }
    stack->addStretch(1);
    columns->addLayout(stack);
  }
  columns->addStretch(1);
}

MapGroup::~MapGroup() = default;

QGroupBox* MapGroup::Create(AppContext& context, QWidget* parent) {
  return new MapGroup(context, parent);
}

}  // namespace vellmora::map
