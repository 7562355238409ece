// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/resource.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace vellmora::bench {

// Ends the program once `window` has painted its first frame (the paint's flush hands it to
// the display server before the next event is handled), and reports the peak resident memory so a
// script can compare programs started the same way. The measured span is the start: the program
// ends there without tearing its window down, as both programs of a comparison do.
class QuitAfterFirstPaint final : public QObject {
 public:
  explicit QuitAfterFirstPaint(QWidget& window) { window.installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      // Quit once the painted frame has been handed to the display.
      QTimer::singleShot(0, qApp, [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::fprintf(stderr, "peak_rss_kib %ld\n", usage.ru_maxrss);
        std::fflush(nullptr);
        std::_Exit(0);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool painted_ = false;
};

}  // namespace vellmora::bench
