// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <memory>

namespace vellmora {

class AppContext;

namespace map {

class MapTools;

// The map page's frame: the item walk, exits and coordinates, the map elements and
// monsters, the save points and the mechanisms, with the access to the map objects they
// share.
class MapGroup final : public QGroupBox {
  Q_OBJECT

 public:
  MapGroup(AppContext& context, QWidget* parent);
  ~MapGroup() override;

  static QGroupBox* Create(AppContext& context, QWidget* parent);  // 分组框9

 private:
  std::unique_ptr<MapTools> tools_;
};

}  // namespace map
}  // namespace vellmora
