#pragma once

#include <QMainWindow>

#include "app/AppContext.h"
#include "app/RefreshTimers.h"
#include "core/AttachMonitor.h"
#include "core/FormTimer.h"

class QLabel;
class QTabWidget;

namespace vellmora {

// The tool's single window: the tab pages, the attach monitor on its timer and the
// status line.
class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kAttachPeriodMs = 1000;

  explicit MainWindow(AppContext context, QWidget* parent = nullptr);

  AttachMonitor& attachMonitor() { return attachMonitor_; }
  RefreshTimers& refreshTimers() { return refreshTimers_; }
  FormTimer& attachTimer() { return attachTimer_; }

 private:
  void createWidgets();
  void connectWidgets();
  void OnWindowCreated();
  // The game went away: stop the pages' refresh and switch the hotkeys off.
  void OnDetached();

  AppContext context_;
  AttachMonitor attachMonitor_;
  FormTimer attachTimer_;
  RefreshTimers refreshTimers_;
  QTabWidget* pages_ = nullptr;
  QLabel* statusLabel_ = nullptr;
};

}  // namespace vellmora
