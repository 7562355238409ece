// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "history/ChangeHistory.h"
#include "history/PlayerInputApplication.h"
#include "hotkeys/ControlClicker.h"

namespace vellmora {

// Finds where a player's action starts and ends, and names it. An action is the handling of
// one input event to the window (a click, a key, a wheel turn, typed text), with everything
// its handlers do, or one hotkey's click; timer ticks inside it (the message-pumping wait
// runs them) are not part of it. What the action wrote becomes an entry of the history,
// labelled with the page, the control's caption and the value the control showed.
class PlayerActions final : public EventDeliveryWatcher {
 public:
  PlayerActions(ChangeHistory& history, QWidget& window) : history_(history), window_(window) {}
  ~PlayerActions() override;
  PlayerActions(const PlayerActions&) = delete;
  PlayerActions& operator=(const PlayerActions&) = delete;

  // Watches the application's events from now until this object goes.
  void WatchInput(PlayerInputApplication& application);

  Delivery Delivering(QObject* receiver, const QEvent& event) override;
  void Delivered(Delivery delivery) override;

  // An action on `control`: from a hotkey (`hotkey` names its keys) or an input event.
  // Actions started inside an open one are part of it.
  void Begin(QWidget* control, const QString& hotkey = {});
  void End();

 private:
  // The window's control an input event to `widget` works (a combo box for its popup list);
  // null for widgets outside the window.
  QWidget* ControlOf(QWidget* widget) const;

  ChangeHistory& history_;
  QWidget& window_;
  PlayerInputApplication* application_ = nullptr;
  int depth_ = 0;

  // The open action's control and what it showed when the action began.
  QPointer<QWidget> control_;
  QString hotkey_;
  QString shownBefore_;
  QString textBefore_;
  bool checkedBefore_ = false;
  int indexBefore_ = -1;
  // The box typed into last: its edits merge until the player leaves it.
  QPointer<QWidget> editedBox_;
};

// The hotkeys' clicks, each one player action.
class HotkeyActionClicker final : public ControlClicker {
 public:
  HotkeyActionClicker(WidgetControlClicker& clicker, PlayerActions& actions)
      : clicker_(clicker), actions_(actions) {}

  bool ClickControl(const QString& objectName) override;

 private:
  WidgetControlClicker& clicker_;
  PlayerActions& actions_;
};

// "Alt+F1", "Ctrl+Shift+F4": the keys of the hotkey that clicks this control; empty for none.
QString HotkeyOfControl(const QString& objectName);

// What the window shows of a control: its caption and its value.
QString CaptionOf(const QWidget& control);
QString PageOf(const QWidget& control);

}  // namespace vellmora
