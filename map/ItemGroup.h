// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace vellmora {

class NumberEdit;

namespace map {

class MapTools;

// "地图物品读取●修改●得到": walks the outdoor or the indoor map objects to the next item or
// chest, shows what it holds and lets the player change it, can take it and move the leader
// onto it; resets the items, or takes them all. The two walks share one cursor.
class ItemGroup final : public QGroupBox {
  Q_OBJECT

 public:
  ItemGroup(MapTools& tools, QWidget* parent);

  // The record the last walk found (or the array it wrapped in); 0 before the first walk.
  uint32_t currentItemAddr() const { return currentItemAddr_; }

 private:
  enum class Side { Outdoor, Indoor };

  void createWidgets();
  void connectWidgets();

  void WalkToNextItem(Side side);
  void ShowLooseItem(uint32_t record);
  void ShowChest(uint32_t record, Side side);
  // Selects the first of the first `rowCount` rows whose id is `id`; no such row keeps the
  // selection.
  static void SelectItemRow(QComboBox& combo, int64_t id, int rowCount);
  void ResetCurrent();
  void ResetAll();
  void TakeAll();
  void WriteSlot(int slot, int index);
  void WriteChestElement(int index);
  void WriteMoney(const QString& text);

  MapTools& tools_;
  uint32_t currentItemAddr_ = 0;

  QPushButton* outdoorNext_ = nullptr;   // 超级按钮1
  QPushButton* indoorNext_ = nullptr;    // 超级按钮6
  QPushButton* resetCurrent_ = nullptr;  // 超级按钮2
  QPushButton* resetAll_ = nullptr;      // 超级按钮3
  QPushButton* takeAll_ = nullptr;       // 超级按钮4
  QCheckBox* autoTake_ = nullptr;        // 选择框4
  QCheckBox* jumpThere_ = nullptr;       // 选择框5
  QLabel* kindLabel_ = nullptr;          // 透明标签12
  std::array<QComboBox*, 5> slots_{};    // 组合框2 to 组合框6
  QComboBox* chestElement_ = nullptr;    // 组合框7
  NumberEdit* money_ = nullptr;          // 编辑框22
};

}  // namespace map
}  // namespace vellmora
