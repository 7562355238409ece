// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryDock.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "history/ChangeHistory.h"

namespace vellmora {

namespace {

const QList<QKeySequence> kUndoKeys = {QKeySequence(Qt::CTRL | Qt::Key_Z)};
const QList<QKeySequence> kRedoKeys = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                       QKeySequence(Qt::CTRL | Qt::Key_Y)};

bool IsUndoOrRedoKey(const QKeyEvent& key) {
  const QKeySequence pressed(key.keyCombination());
  for (const auto* keys : {&kUndoKeys, &kRedoKeys}) {
    for (const QKeySequence& sequence : *keys) {
      if (sequence.matches(pressed) == QKeySequence::ExactMatch) {
        return true;
      }
    }
  }
  return false;
}

// The menu a text box shows on a right click, null for any other widget. A plain text box
// gets its context menu events on its viewport.
std::unique_ptr<QMenu> TextBoxMenu(QWidget& receiver, const QContextMenuEvent& event) {
  if (auto* line = qobject_cast<QLineEdit*>(&receiver)) {
    return std::unique_ptr<QMenu>(line->createStandardContextMenu());
  }
  if (auto* text = qobject_cast<QPlainTextEdit*>(receiver.parentWidget());
      text != nullptr && text->viewport() == &receiver) {
    return std::unique_ptr<QMenu>(text->createStandardContextMenu(event.pos()));
  }
  return nullptr;
}

}  // namespace

HistoryDock::HistoryDock(ChangeHistory& history, QMainWindow& window)
    : QDockWidget(QStringLiteral("修改记录"), &window), history_(history), window_(window) {
  setObjectName(QStringLiteral("修改记录"));
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  createWidgets();
  connectWidgets();
  ShowEntries();
}

void HistoryDock::createWidgets() {
  undo_ = new QAction(
      QIcon::fromTheme(QStringLiteral("edit-undo"), style()->standardIcon(QStyle::SP_ArrowBack)),
      QStringLiteral("撤销"), &window_);
  undo_->setObjectName(QStringLiteral("撤销"));
  undo_->setShortcuts(kUndoKeys);
  redo_ = new QAction(
      QIcon::fromTheme(QStringLiteral("edit-redo"), style()->standardIcon(QStyle::SP_ArrowForward)),
      QStringLiteral("重做"), &window_);
  redo_->setObjectName(QStringLiteral("重做"));
  redo_->setShortcuts(kRedoKeys);
  // The keys belong to the whole window, whichever control has the focus, and to the dock
  // when it floats as a window of its own.
  for (QAction* action : {undo_, redo_}) {
    action->setShortcutContext(Qt::WindowShortcut);
    window_.addAction(action);
    addAction(action);
  }

  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  auto* buttons = new QHBoxLayout;
  const auto addButton = [&](QAction* action, const char* name) {
    auto* button = new QToolButton(content);
    button->setObjectName(QString::fromUtf8(name));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    buttons->addWidget(button);
    return button;
  };
  undoButton_ = addButton(undo_, "撤销按钮");
  redoButton_ = addButton(redo_, "重做按钮");
  undoToButton_ = new QToolButton(content);
  undoToButton_->setObjectName(QStringLiteral("撤销到此按钮"));
  undoToButton_->setText(QStringLiteral("撤销到所选"));
  buttons->addWidget(undoToButton_);
  buttons->addStretch();
  layout->addLayout(buttons);

  entries_ = new QListWidget(content);
  entries_->setObjectName(QStringLiteral("修改记录列表"));
  layout->addWidget(entries_, 1);
  status_ = new QLabel(content);
  status_->setObjectName(QStringLiteral("撤销状态"));
  status_->setWordWrap(true);
  layout->addWidget(status_);
  setWidget(content);
}

void HistoryDock::connectWidgets() {
  connect(undo_, &QAction::triggered, this, [this] { history_.Undo(); });
  connect(redo_, &QAction::triggered, this, [this] { history_.Redo(); });
  connect(undoToButton_, &QToolButton::clicked, this, &HistoryDock::UndoToChosen);
  connect(entries_, &QListWidget::itemDoubleClicked, this, &HistoryDock::UndoToChosen);
  connect(&history_, &ChangeHistory::changed, this, &HistoryDock::ShowEntries);
  connect(&history_, &ChangeHistory::statusShown, status_, &QLabel::setText);
  // A box would take the undo keys for its own text before the window's commands see them.
  qApp->installEventFilter(this);
}

bool HistoryDock::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) {
    return QDockWidget::eventFilter(watched, event);
  }
  auto& widget = *static_cast<QWidget*>(watched);
  const QWidget* const window = widget.window();
  if (window != &window_ && window != this) {
    return QDockWidget::eventFilter(watched, event);
  }
  const bool keyEvent =
      event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
  if (keyEvent && IsUndoOrRedoKey(*static_cast<QKeyEvent*>(event))) {
    // Not the box's: the window's shortcut runs, and a key press that gets past it is dropped.
    event->ignore();
    return true;
  }
  if (event->type() == QEvent::ContextMenu) {
    auto& menuEvent = *static_cast<QContextMenuEvent*>(event);
    if (std::unique_ptr<QMenu> menu = TextBoxMenu(widget, menuEvent)) {
      OfferWindowUndo(*menu);
      // As the box itself shows it: open without waiting, gone when closed.
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu.release()->popup(menuEvent.globalPos());
      return true;
    }
  }
  return QDockWidget::eventFilter(watched, event);
}

void HistoryDock::OfferWindowUndo(QMenu& menu) {
  // The box's own undo and redo would bring back an earlier text and write it as a new edit:
  // the window's commands take their place, so the menu takes the game's value back. Newer Qt
  // names a text box's entries (edit-undo, edit-redo); Qt 6.4 names only a plain text box's,
  // and a line box's are known by their caption (its key after a tab, unless the window holds
  // the key, as it does here).
  const auto isBoxOwn = [](const QAction& action, const char* name, const char* caption) {
    const QString text = QLineEdit::tr(caption);
    return action.objectName() == QLatin1String(name) || action.text() == text ||
           action.text().startsWith(text + QLatin1Char('\t'));
  };
  const QList<QAction*> actions = menu.actions();
  for (QAction* own : actions) {
    QAction* replacement = nullptr;
    if (isBoxOwn(*own, "edit-undo", "&Undo")) {
      replacement = undo_;
    } else if (isBoxOwn(*own, "edit-redo", "&Redo")) {
      replacement = redo_;
    }
    if (replacement != nullptr) {
      menu.insertAction(own, replacement);
      menu.removeAction(own);
    }
  }
}

void HistoryDock::ShowEntries() {
  entries_->clear();
  const auto rowText = [](const HistoryEntry& entry) {
    const QString change = entry.Change();
    return entry.time.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + entry.Title() +
           (change.isEmpty() ? QString() : QStringLiteral("：") + change);
  };
  // Undone entries on top, greyed, the next to redo nearest the done ones.
  for (const HistoryEntry& entry : history_.undone()) {
    auto* item = new QListWidgetItem(rowText(entry) + QStringLiteral("（已撤销）"), entries_);
    item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
    item->setFlags(Qt::ItemIsEnabled);
  }
  const auto& done = history_.done();
  for (auto entry = done.rbegin(); entry != done.rend(); ++entry) {
    new QListWidgetItem(rowText(*entry), entries_);
  }
  undo_->setEnabled(true);  // an empty history still says why nothing happened
  redo_->setEnabled(true);
}

void HistoryDock::UndoToChosen() {
  const int row = entries_->currentRow();
  const int firstDone = static_cast<int>(history_.undone().size());
  if (row < firstDone) {
    return;  // an undone entry, or none chosen
  }
  history_.UndoSeveral(row - firstDone + 1);
}

}  // namespace vellmora
