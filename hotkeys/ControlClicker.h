// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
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
// control ignores the click, as it ignores the mouse). The window makes its pages on first
// use: a control not found is looked for again after each call of `makeNextPage`, until it
// is found or that reports nothing left to make.
class WidgetControlClicker final : public ControlClicker {
 public:
  explicit WidgetControlClicker(QWidget& root, std::function<bool()> makeNextPage = {})
      : root_(root), makeNextPage_(std::move(makeNextPage)) {}

  bool ClickControl(const QString& objectName) override;
  // The button or check box, its page made first; null when the window holds none.
  QAbstractButton* FindControl(const QString& objectName);

 private:
  QWidget& root_;
  std::function<bool()> makeNextPage_;
};

}  // namespace vellmora
