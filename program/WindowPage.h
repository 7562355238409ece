// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

class QShowEvent;

namespace vellmora {

// A page of the window that makes its groups the first time it is shown, or earlier when
// something needs its controls (a hotkey, a test). Most sessions open a few of the pages;
// making every page with the window would cost its start-up more than all else together.
class WindowPage final : public QWidget {
  Q_OBJECT

 public:
  WindowPage(std::function<void()> build, QWidget* parent);

  // Makes the groups now if they are not made yet.
  void EnsureBuilt();
  bool isBuilt() const { return built_; }

  // A tab switch shows the page: its groups are made first, so they show and are laid
  // out with it in the same frame.
  void setVisible(bool visible) override;

 protected:
  // The page shown with the window itself.
  void showEvent(QShowEvent* event) override;

 private:
  std::function<void()> build_;
  bool built_ = false;
};

}  // namespace vellmora
