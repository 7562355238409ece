// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace vellmora {

// Shows a message with one OK button. The groups that show messages take one of these, so
// a test can see what was said without a box that waits for a click.
using MessageFunction =
    std::function<void(QWidget* parent, const QString& title, const QString& text)>;

// The ordinary message box: waits until the player clicks OK.
MessageFunction ModalMessageBox();

}  // namespace vellmora
