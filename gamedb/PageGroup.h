// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>

class QShowEvent;

namespace vellmora {

class AppContext;

namespace gamedb {

// A group of the game-table pages that makes its controls when its page is first shown (or
// when another group first needs them), not when the window comes up: these four pages
// hold hundreds of controls that most sessions never open, and making them with the window
// costs it half its start-up time again. Once made, the controls are filled from the
// catalogues by the window's own filler, with the window's conventions, and the window's
// control tables are pointed at them.
class PageGroup : public QGroupBox {
  Q_OBJECT

 public:
  PageGroup(AppContext& context, QWidget* parent) : QGroupBox(parent), pageContext_(context) {}

  // Makes the controls now if they are not made yet.
  void EnsureBuilt();
  bool isBuilt() const { return built_; }

 protected:
  // Makes the group's controls and connects them.
  virtual void buildControls() = 0;
  void showEvent(QShowEvent* event) override;

 private:
  AppContext& pageContext_;
  bool built_ = false;
};

}  // namespace gamedb
}  // namespace vellmora
