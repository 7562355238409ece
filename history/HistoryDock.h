// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDockWidget>

class QAction;
class QLabel;
class QListWidget;
class QMainWindow;
class QMenu;
class QToolButton;

namespace vellmora {

class ChangeHistory;

// The window's undo and redo: the two commands (Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y) and a dock
// with their buttons, the list of the player's changes, newest first, and what the last undo
// or redo did. The keys work whichever control has the focus, and a box's right-click menu
// offers the same two commands: a box's own text undo never runs, since in this tool a box's
// text is the game's value.
class HistoryDock final : public QDockWidget {
  Q_OBJECT

 public:
  HistoryDock(ChangeHistory& history, QMainWindow& window);

  QAction& undoAction() { return *undo_; }
  QAction& redoAction() { return *redo_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createWidgets();
  void connectWidgets();
  void ShowEntries();
  void OfferWindowUndo(QMenu& menu);
  // Undoes the newest entries down to the chosen row.
  void UndoToChosen();

  ChangeHistory& history_;
  QMainWindow& window_;
  QAction* undo_ = nullptr;
  QAction* redo_ = nullptr;
  QToolButton* undoButton_ = nullptr;
  QToolButton* redoButton_ = nullptr;
  QToolButton* undoToButton_ = nullptr;
  QListWidget* entries_ = nullptr;
  QLabel* status_ = nullptr;
};

}  // namespace vellmora
