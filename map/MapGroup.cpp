#include "map/MapGroup.h"

#include <QGridLayout>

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

  auto* grid = new QGridLayout(this);
  grid->addWidget(items, 0, 0, 3, 1);
  grid->addWidget(coordinates, 0, 1);
  grid->addWidget(elements, 1, 1);
  grid->addWidget(savePoints, 0, 2);
  grid->addWidget(mechanisms, 1, 2);
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(3, 1);
}

MapGroup::~MapGroup() = default;

QGroupBox* MapGroup::Create(AppContext& context, QWidget* parent) {
  return new MapGroup(context, parent);
}

}  // namespace vellmora::map
