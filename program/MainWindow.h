// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

#include <span>

#include "app/AppContext.h"
#include "core/AttachMonitor.h"
#include "core/FormTimer.h"
#include "hotkeys/ControlClicker.h"
#include "hotkeys/GameHotkeys.h"
#include "program/FeatureGroups.h"

class QLabel;
class QTabWidget;

namespace vellmora {

// The tool's single window: thirteen pages of groups, the attach monitor on its timer
// and the status line.
class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kAttachPeriodMs = 1000;

  explicit MainWindow(AppContext& context, QWidget* parent = nullptr);
  ~MainWindow() override;
  // With other page groups than the feature areas' own (tests build their own).
  MainWindow(AppContext& context, std::span<const FeatureGroup> groups, QWidget* parent = nullptr);

  AttachMonitor& attachMonitor() { return attachMonitor_; }
  RefreshTimers& refreshTimers() { return context_.refreshTimers; }
  FormTimer& attachTimer() { return attachTimer_; }
  QTabWidget& pages() { return *pages_; }

 private:
  void createWidgets(std::span<const FeatureGroup> groups);
  void createPageGroups(std::span<const FeatureGroup> groups);
  void createStatusLine();
  void createStaticPages();
  void connectWidgets();

  // The steps that prepare the controls once the window exists, in their order.
  void OnWindowCreated();
  // Loads a page's data on its first visit while a game is attached.
  void OnPageChanged(int page);
  // The game went away: stop the pages' refresh and switch the hotkeys off.
  // Keeps the registry hive of a game just attached, for the registry buttons.
  void TakeGameHive();
  void OnDetached();

  AppContext& context_;
  // Hotkeys click the window's controls, and are live while the game is in front.
  WidgetControlClicker clicker_{*this};
  GameHotkeys gameHotkeys_;
  AttachMonitor attachMonitor_;
  FormTimer attachTimer_;
  QTabWidget* pages_ = nullptr;
  QLabel* statusLabel_ = nullptr;
};

}  // namespace vellmora
