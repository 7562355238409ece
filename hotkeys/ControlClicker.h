// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vellmora {

// Clicks the window's controls by their objectName, for the hotkeys.
class ControlClicker {
 public:
  virtual ~ControlClicker() = default;

  // Runs the control's click now, exactly as a mouse click on it does; false,
  // and nothing happens, when the window holds no such control (yet).
  virtual bool ClickControl(const QString& objectName) = 0;
};

// Finds the button or check box among the descendants of `root` and clicks it
// (QAbstractButton::click: a check box toggles and emits clicked; a disabled
// control ignores the click, as it ignores the mouse). A control not found is looked for
// once more after `makeMissingControls` ran: the window makes its pages on first use.
class WidgetControlClicker final : public ControlClicker {
 public:
  explicit WidgetControlClicker(QWidget& root, std::function<void()> makeMissingControls = {})
      : root_(root), makeMissingControls_(std::move(makeMissingControls)) {}

  bool ClickControl(const QString& objectName) override;

 private:
  QWidget& root_;
  std::function<void()> makeMissingControls_;
};

}  // namespace vellmora
