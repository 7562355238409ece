// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/WindowPage.h"

#include <QGridLayout>

namespace vellmora {

WindowPage::WindowPage(std::function<void()> build, QWidget* parent)
    : QWidget(parent), build_(std::move(build)) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 6, 6, 6);
}

void WindowPage::EnsureBuilt() {
  if (built_) {
    return;
  }
  built_ = true;
  build_();
}

void WindowPage::setVisible(bool visible) {
  // Only when the page really comes on screen: the tab widget also "shows" its first page
  // while the window itself is still hidden.
  if (visible && parentWidget() && parentWidget()->isVisible()) {
    EnsureBuilt();
  }
  QWidget::setVisible(visible);
}

void WindowPage::showEvent(QShowEvent* event) {
  EnsureBuilt();
  QWidget::showEvent(event);
}

}  // namespace vellmora
