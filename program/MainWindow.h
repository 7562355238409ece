// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

#include <span>
#include <vector>

#include "app/AppContext.h"
#include "core/AttachMonitor.h"
#include "core/FormTimer.h"
#include "history/PlayerActions.h"
#include "hotkeys/ControlClicker.h"
#include "hotkeys/GameHotkeys.h"
#include "program/FeatureGroups.h"

class QLabel;
class QTabWidget;

namespace vellmora {

class HistoryDock;
class WindowPage;

// The tool's single window: thirteen pages of groups, the attach monitor on its timer
// and the status line. The first page is made with the window; every other page when it is
// first shown, or when a hotkey clicks one of its controls.
class MainWindow : public QMainWindow {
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
  HistoryDock& historyDock() { return *historyDock_; }
  // The player's input to this window from now on makes the entries of the change history.
  void WatchPlayerInput(PlayerInputApplication& application) {
    playerActions_.WatchInput(application);
  }

  // Makes every page not made yet, with the steps each page gets when it is made.
  void BuildAllPages();
  // Makes the first page in tab order not made yet; false when every page is made.
  bool BuildNextPage();
  bool isPageBuilt(int page) const;

 private:
  void createWidgets();
  void createStatusLine();
  void connectWidgets();

  // Makes a page's groups (or its text) and prepares their controls.
  void buildPage(int page);
  void createPageGroups(int page);
  void createStaticText(int page);
  void createFillTablesButton();
  WindowPage& page(int page) const;

  // The tool-wide values set when the window is created, before any page is made.
  void OnWindowCreated();
  // The window-created steps for the controls of a page just made, in their order.
  void OnPageBuilt(QWidget& page);
  // Loads a page's data on its first visit while a game is attached.
  void OnPageChanged(int page);
  // The game went away: stop the pages' refresh and switch the hotkeys off.
  // Keeps the registry hive of a game just found, for the registry buttons.
  void TakeGameHive();
  void OnDetached();

  AppContext& context_;
  std::vector<FeatureGroup> features_;
  // Hotkeys click the window's controls, and are live while the game is in front; a
  // control on a page not made yet has the pages up to its own made first.
  WidgetControlClicker clicker_{*this, [this] { return BuildNextPage(); }};
  // Each hotkey press is one player action of the change history.
  PlayerActions playerActions_{context_.history, *this};
  HotkeyActionClicker hotkeyClicker_{clicker_, playerActions_};
  GameHotkeys gameHotkeys_;
  AttachMonitor attachMonitor_;
  FormTimer attachTimer_;
  QTabWidget* pages_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  HistoryDock* historyDock_ = nullptr;
};

}  // namespace vellmora
