// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/support/EverythingOn.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

#include "program/MainWindow.h"

namespace vellmora::bench {

namespace {

// Searches the whole widget tree by object name and gives null when no such label exists, so both
// callers test the pointer first.
const QLabel* Status(MainWindow& window) {
  return window.findChild<QLabel*>(QStringLiteral("透明标签13"));
}

}  // namespace

const std::vector<std::string>& EverythingOnGameOptions() {
  static const std::vector<std::string> options{"--battle", "--drain", "--seed", "7"};
  return options;
}

bool ShowsAttached(MainWindow& window) {
  const QLabel* status = Status(window);
  return status && status->text() == QStringLiteral("VellmoraV1.2版运行中");
}

std::string StatusText(MainWindow& window) {
  const QLabel* status = Status(window);
  return status ? status->text().toStdString() : std::string("(no status label)");
}

int SwitchEverythingOn(MainWindow& window) {
  // The search below finds only boxes that already exist, so the pages have to be visited first.
  for (int page = 0; page < window.pages().count(); ++page) {
    window.pages().setCurrentIndex(page);
  }
  int switchedOn = 0;
  for (int round = 0; round < 2; ++round) {
    // The list is fetched again each round, so boxes created by the first round's clicks are
    // reached in the second.
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
      if (box->isEnabled() && !box->isChecked()) {
        box->click();
        // The state is read back because a click need not leave the box checked. A box turned off
        // by another and clicked again counts twice.
        switchedOn += box->isChecked() ? 1 : 0;
      }
    }
  }
  return switchedOn;
}

}  // namespace vellmora::bench
