// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/PlayerActions.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

#include "hotkeys/HotkeyEngine.h"
#include "hotkeys/HotkeyTable.h"
#include "platform/Keyboard.h"

namespace vellmora {

namespace {

constexpr int kShownTextLength = 40;

bool IsPlayerInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

bool IsControl(const QWidget& widget) {
  return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QComboBox*>(&widget) ||
         qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QPlainTextEdit*>(&widget) ||
         qobject_cast<const QAbstractItemView*>(&widget) ||
         qobject_cast<const QAbstractSpinBox*>(&widget) || qobject_cast<const QTabBar*>(&widget);
}

QString ShownValue(const QWidget* control) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
    return edit->text();
  }
  if (const auto* text = qobject_cast<const QPlainTextEdit*>(control)) {
    return text->toPlainText().left(kShownTextLength);
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
    return combo->currentText();
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(control);
      button && button->isCheckable()) {
    return button->isChecked() ? QStringLiteral("开") : QStringLiteral("关");
  }
  return {};
}

// The layout that holds `widget` directly, and the widget's index in it.
QLayout* LayoutHolding(QLayout* layout, const QWidget* widget, int* index) {
  if (layout == nullptr) {
    return nullptr;
  }
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == widget) {
      *index = i;
      return layout;
    }
    if (QLayout* found = LayoutHolding(item->layout(), widget, index)) {
      return found;
    }
  }
  return nullptr;
}

// The text of the label that stands before the box: left of it in its grid row, or before it
// in its row of widgets.
QString LabelBefore(const QWidget& control) {
  QWidget* parent = control.parentWidget();
  int index = -1;
  QLayout* layout = parent ? LayoutHolding(parent->layout(), &control, &index) : nullptr;
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    for (int c = column - 1; c >= 0; --c) {
      QLayoutItem* item = grid->itemAtPosition(row, c);
      if (auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr) {
        return label->text();
      }
      if (item && item->widget()) {
        break;  // another control stands between
      }
    }
  } else if (layout && index > 0) {
    if (auto* label = qobject_cast<QLabel*>(layout->itemAt(index - 1)->widget())) {
      return label->text();
    }
  }
  return {};
}

QString GroupTitleOf(const QWidget& control) {
  for (QWidget* w = control.parentWidget(); w; w = w->parentWidget()) {
    if (auto* group = qobject_cast<QGroupBox*>(w); group && !group->title().isEmpty()) {
      return group->title();
    }
  }
  return {};
}

QString KeyName(int32_t key) {
  if (key >= VirtualKey::F(1) && key <= VirtualKey::F(24)) {
    return QStringLiteral("F%1").arg(key - VirtualKey::F(1) + 1);
  }
  if (key == VirtualKey::Minus) {
    return QStringLiteral("-");
  }
  if (key == VirtualKey::Equals) {
    return QStringLiteral("=");
  }
  return QString(QChar(key));
}

}  // namespace

QString HotkeyOfControl(const QString& objectName) {
  for (const HotkeyBinding& binding : HotkeyTable()) {
    if (binding.control != objectName) {
      continue;
    }
    QString keys;
    if (binding.modifiers & HotkeyModifier::Ctrl) {
      keys += QStringLiteral("Ctrl+");
    }
    if (binding.modifiers & HotkeyModifier::Alt) {
      keys += QStringLiteral("Alt+");
    }
    if (binding.modifiers & HotkeyModifier::Shift) {
      keys += QStringLiteral("Shift+");
    }
    if (binding.modifiers & HotkeyModifier::LeftWindows) {
      keys += QStringLiteral("Win+");
    }
    return keys + KeyName(binding.key);
  }
  return {};
}

QString CaptionOf(const QWidget& control) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control);
      button && !button->text().isEmpty()) {
    return QString(button->text()).remove(QLatin1Char('&'));
  }
  const QString label = LabelBefore(control);
  if (!label.isEmpty()) {
    return label;
  }
  const QString group = GroupTitleOf(control);
  return group.isEmpty() ? control.objectName() : group + QLatin1Char(' ') + control.objectName();
}

QString PageOf(const QWidget& control) {
  for (const QWidget* w = &control; w && w->parentWidget(); w = w->parentWidget()) {
    // A page sits in the tab widget's stack.
    QWidget* stack = w->parentWidget();
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
      const int index = tabs->indexOf(const_cast<QWidget*>(w));
      if (index >= 0) {
        return tabs->tabText(index);
      }
    }
  }
  return {};
}

PlayerActions::~PlayerActions() {
  if (application_ && application_->watcher() == this) {
    application_->SetWatcher(nullptr);
  }
}

void PlayerActions::WatchInput(PlayerInputApplication& application) {
  application_ = &application;
  application.SetWatcher(this);
}

EventDeliveryWatcher::Delivery PlayerActions::Delivering(QObject* receiver, const QEvent& event) {
  const QEvent::Type type = event.type();
  if (type == QEvent::Timer) {
    // Locks and automatic modes tick on timers, also inside an action's wait.
    history_.Suspend();
    return Delivery::TimerTick;
  }
  if (type == QEvent::FocusOut && receiver == editedBox_) {
    history_.EndMerge();  // the player left the box
    editedBox_ = nullptr;
    return Delivery::Other;
  }
  if (!IsPlayerInput(type) || !receiver->isWidgetType()) {
    return Delivery::Other;
  }
  QWidget* control = ControlOf(static_cast<QWidget*>(receiver));
  if (control == nullptr) {
    return Delivery::Other;
  }
  Begin(control);
  return Delivery::PlayerInput;
}

void PlayerActions::Delivered(Delivery delivery) {
  if (delivery == Delivery::TimerTick) {
    history_.Resume();
  } else if (delivery == Delivery::PlayerInput) {
    End();
  }
}

QWidget* PlayerActions::ControlOf(QWidget* widget) const {
  QWidget* control = nullptr;
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (w == &window_) {
      return control ? control : widget;
    }
    // An item view's cell editor works the view; a combo box's list works the combo box.
    if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w) ||
        (control == nullptr && IsControl(*w))) {
      control = w;
    }
  }
  return nullptr;  // not the window's
}

void PlayerActions::Begin(QWidget* control, const QString& hotkey) {
  if (depth_++ > 0) {
    return;  // part of the action under way (a click handled inside its wait)
  }
  history_.BeginAction();
  control_ = control;
  hotkey_ = hotkey;
  shownBefore_ = ShownValue(control);
  const auto* text = qobject_cast<QPlainTextEdit*>(control);
  textBefore_ = text ? text->toPlainText() : QString();
  const auto* button = qobject_cast<QAbstractButton*>(control);
  checkedBefore_ = button && button->isChecked();
  const auto* combo = qobject_cast<QComboBox*>(control);
  indexBefore_ = combo ? combo->currentIndex() : -1;
}

void PlayerActions::End() {
  if (depth_ == 0 || --depth_ > 0 || !history_.IsActionOpen()) {
    return;
  }
  QWidget* control = control_;
  auto* button = qobject_cast<QAbstractButton*>(control);
  const bool switched = button && button->isCheckable() && button->isChecked() != checkedBefore_;
  if (control == nullptr || (!history_.HasPendingWrites() && !switched)) {
    history_.DiscardAction();
    return;
  }

  ActionLabel label;
  label.page = PageOf(*control);
  label.control = CaptionOf(*control);
  label.hotkey = hotkey_;
  label.before = shownBefore_;
  label.after = ShownValue(control);
  if (label.before == label.after && !switched) {
    label.before.clear();
    label.after.clear();
  }

  std::function<bool(bool)> switchControl;
  std::function<void(bool)> showControl;
  if (!history_.HasPendingWrites()) {
    // A lock or automatic mode switched: undo clicks it back, as the player would.
    const bool before = checkedBefore_;
    switchControl = [box = QPointer<QAbstractButton>(button), before](bool back) {
      if (!box) {
        return false;
      }
      box->click();
      return box->isChecked() == (back ? before : !before);
    };
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    showControl = [box = QPointer<QLineEdit>(edit), before = label.before,
                   after = label.after](bool back) {
      if (box) {
        const QSignalBlocker blocker(box);
        box->setText(back ? before : after);
        box->setModified(false);
      }
    };
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
    showControl = [box = QPointer<QPlainTextEdit>(text), before = textBefore_,
                   after = text->toPlainText()](bool back) {
      if (box) {
        const QSignalBlocker blocker(box);
        box->setPlainText(back ? before : after);
      }
    };
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    showControl = [chooser = QPointer<QComboBox>(combo), before = indexBefore_,
                   after = combo->currentIndex()](bool back) {
      if (chooser) {
        const QSignalBlocker blocker(chooser);
        chooser->setCurrentIndex(back ? before : after);
      }
    };
  } else if (switched) {
    // A switch that wrote the game's flag: the bytes go back, the box shows it.
    const bool before = checkedBefore_;
    showControl = [box = QPointer<QAbstractButton>(button), before](bool back) {
      if (box) {
        const QSignalBlocker blocker(box);
        box->setChecked(back ? before : !before);
      }
    };
  }

  // Typing into one box is one entry until the player leaves it.
  const bool typed = hotkey_.isEmpty() &&
                     (qobject_cast<QLineEdit*>(control) || qobject_cast<QPlainTextEdit*>(control));
  label.mergeKey = typed ? control : nullptr;
  editedBox_ = typed ? control : nullptr;
  history_.EndAction(label, std::move(switchControl), std::move(showControl));
}

bool HotkeyActionClicker::ClickControl(const QString& objectName) {
  QAbstractButton* control = clicker_.FindControl(objectName);
  if (control == nullptr) {
    return false;
  }
  actions_.Begin(control, HotkeyOfControl(objectName));
  control->click();
  actions_.End();
  return true;
}

}  // namespace vellmora
