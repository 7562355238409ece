// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <cstdint>

class QComboBox;
class QListWidget;

namespace vellmora {

class AppContext;

// "大地图": the fifteen destinations of the world map, each closed, open, or open for
// repeated visits, shown as a mark after its name; the state box sets the chosen
// destination or, with its last three items, all fifteen at once.
class WorldMapGroup final : public QGroupBox {
  Q_OBJECT

 public:
  WorldMapGroup(AppContext& context, QWidget* parent);

  static constexpr int kDestinations = 15;
  // The mark a destination's state adds to its name ("　√", "　　√√"); empty for a closed
  // destination.
  static QString StateSuffix(int32_t state);

 private:
  void createWidgets();
  void connectWidgets();

  void ShowDestinationStates();
  void ChooseState(int index);
  void ShowState(int destination, int32_t state);
  uint32_t StateAddr(int destination) const;

  AppContext& context_;
  QListWidget* destinations_ = nullptr;
  QComboBox* state_ = nullptr;
};

}  // namespace vellmora
