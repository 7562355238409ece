// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace vellmora {

class NumberEdit;

namespace map {

class MapTools;

// "机关": walks the mechanisms of the outdoor map, shows and changes who may open the one
// found or how many people it needs, opens it and moves the leader onto it on request, and
// opens every mechanism at once.
class MechanismGroup final : public QGroupBox {
  Q_OBJECT

 public:
  MechanismGroup(MapTools& tools, QWidget* parent);

 private:
  void createWidgets();
  void connectWidgets();

  void WalkToNextMechanism();
  void OpenAll();

  MapTools& tools_;
  uint32_t currentMechanismAddr_ = 0;

  QPushButton* nextMechanism_ = nullptr;  // 超级按钮34
  QPushButton* openAll_ = nullptr;        // 超级按钮37
  QCheckBox* openFound_ = nullptr;        // 选择框26
  QCheckBox* jumpThere_ = nullptr;        // 选择框27
  QComboBox* opener_ = nullptr;           // 组合框32
  NumberEdit* people_ = nullptr;          // 编辑框54
};

}  // namespace map
}  // namespace vellmora
