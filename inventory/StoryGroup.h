// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <cstdint>

class QComboBox;
class QListWidget;
class QPushButton;

namespace vellmora {

class AppContext;

// "主线支线剧情进度": the main story's current step, chosen from the list of its steps or
// found in it ("判断进度"), and the stage of each of the 24 side stories. Everything is
// read when the player chooses and written at once.
class StoryGroup final : public QGroupBox {
  Q_OBJECT

 public:
  StoryGroup(AppContext& context, QWidget* parent);

  // The ending states of the first two side stories (they exclude each other).
  static QString EndingText(int sideStory);

 private:
  void createWidgets();
  void connectWidgets();

  void WriteMainStoryStep();
  void FindMainStoryStep();
  void ShowSideStoryStage();
  void WriteSideStoryStage(int index);
  // Progress slot r of the story block: 0 is the main story, r = 1 to 24 side story r - 1.
  uint32_t SlotAddr(int slot) const;

  AppContext& context_;
  QListWidget* mainStory_ = nullptr;
  QPushButton* findStep_ = nullptr;
  QListWidget* sideStories_ = nullptr;
  QComboBox* stage_ = nullptr;
};

}  // namespace vellmora
