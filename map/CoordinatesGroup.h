// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <array>
#include <cstdint>

class QLineEdit;
class QPushButton;

namespace vellmora {

class NumberEdit;

namespace map {

class MapTools;

// "出口●坐标": the leader's position (shown by the attribute refresh, editable), steps along
// one axis, a saved position to come back to, the map layer switch and the walk to the next
// exit of the outdoor map.
class CoordinatesGroup final : public QGroupBox {
  Q_OBJECT

 public:
  CoordinatesGroup(MapTools& tools, QWidget* parent);

 private:
  enum Axis { kX = 0, kY = 1, kZ = 2 };

  void createWidgets();
  void connectWidgets();

  // Writes a coordinate to the position block and, for x and z, to the placement pair.
  void WriteCoordinate(Axis axis, float value);
  // Moves the leader by `sign` times the step in `stepBox`; the coordinate loses its fraction.
  void Step(Axis axis, int sign, const QLineEdit& stepBox);
  void SavePosition();
  void RestorePosition();
  void ToggleMapLayer();
  void WalkToNextExit();

  MapTools& tools_;

  std::array<NumberEdit*, 3> position_{};  // 编辑框24 to 编辑框26
  std::array<QLineEdit*, 3> saved_{};      // 编辑框27 to 编辑框29
  QLineEdit* forwardStep_ = nullptr;       // 编辑框30
  QLineEdit* sideStep_ = nullptr;          // 编辑框56
  QLineEdit* upStep_ = nullptr;            // 编辑框55
  QPushButton* forward_ = nullptr;         // 超级按钮7
  QPushButton* back_ = nullptr;            // 超级按钮8
  QPushButton* left_ = nullptr;            // 超级按钮9
  QPushButton* right_ = nullptr;           // 超级按钮10
  QPushButton* up_ = nullptr;              // 超级按钮11
  QPushButton* down_ = nullptr;            // 超级按钮12
  QPushButton* save_ = nullptr;            // 超级按钮13
  QPushButton* restore_ = nullptr;         // 超级按钮14
  QPushButton* layer_ = nullptr;           // 超级按钮81
  QPushButton* nextExit_ = nullptr;        // 超级按钮5
};

}  // namespace map
}  // namespace vellmora
