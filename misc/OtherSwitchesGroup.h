// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QGridLayout;
class QSlider;

namespace vellmora {

class AppContext;
class FormTimer;
class NumberEdit;

// "其它杂项": the four volume bars, the weather, party status, revive and illusion switches,
// the main-menu icon, free camera rotation, dialogue suppression, a lock on the party
// statuses' elapsed time, and where the minimap, the dialogue box, its cursor and the
// subtitles sit on the screen.
class OtherSwitchesGroup final : public QGroupBox {
  Q_OBJECT

 public:
  static constexpr int kBarCount = 4;
  static constexpr int kBarMaximum = 100;
  static constexpr int kDialogueLayoutCount = 14;

  OtherSwitchesGroup(AppContext& context, QWidget* parent);

  // Shows the bars, statuses, minimap, layout values and weather, in that order, and moves
  // the carets of the layout boxes to the end.
  void Refresh();

 private:
  void createWidgets();
  void createLayoutBoxes(QGridLayout* grid, int firstRow);
  void connectWidgets();

  void MoveBar(int bar, int position);
  // A byte the box switches between 0 and 1, deciding from the game's byte.
  void ToggleByte(QCheckBox* box, uint32_t address);
  void ToggleStatus(QCheckBox* box, uint32_t address);
  void ToggleDialogueSuppressed();
  void ToggleMainMenuIcon();
  void ToggleDialogueBox();
  void ToggleMinimapShown();
  void ToggleMinimapWord();

  uint32_t StatusByte(int k) const;  // 0-3 the party block's statuses, 4 诱敌
  uint32_t ElapsedTime() const;
  uint32_t MusicVolumes() const;
  uint32_t SfxVolumes() const;

  AppContext& context_;
  std::array<QSlider*, kBarCount> bars_{};
  std::array<QCheckBox*, 5> statuses_{};  // 选择框133-137
  QCheckBox* snow_ = nullptr;
  QCheckBox* rain_ = nullptr;
  QCheckBox* revive_ = nullptr;
  QCheckBox* illusion_ = nullptr;
  QCheckBox* statusTimeLock_ = nullptr;
  QCheckBox* dialogueSuppressed_ = nullptr;
  QCheckBox* mainMenuIcon_ = nullptr;
  QCheckBox* freeRotation_ = nullptr;
  QCheckBox* dialogueBox_ = nullptr;
  QCheckBox* minimapShown_ = nullptr;
  QCheckBox* minimapWord_ = nullptr;
  FormTimer* statusTimeTimer_ = nullptr;
  std::array<NumberEdit*, 4> minimapBoxes_{};
  std::array<NumberEdit*, kDialogueLayoutCount> dialogueLayoutBoxes_{};
};

}  // namespace vellmora
