// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace vellmora::sim {

class GameWorld;

// The game's window class: the modifier finds the game by it.
inline constexpr char kGameWindowClass[] = "QRX7A--NORVANTA.sh";

// Play time as h:mm:ss; a value no clock could show (negative, not finite, absurdly large)
// is shown as the plain number.
QString FormatPlayTime(double seconds);

// The game's window: shows live values from game memory so a person sees what the modifier
// changes, and lets them switch battle mode (key B or the button).
class SimWindow : public QWidget {
  Q_OBJECT

 public:
  explicit SimWindow(GameWorld& world, QWidget* parent = nullptr);

  // Shows the window class the game has under Wine ("qrx7a.exe") instead of its own; the
  // title stays. Key W switches between the two.
  void SetUnderWine(bool underWine);

 signals:
  // The window is on screen: mapped and painted once.
  void firstFramePainted();

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Plain keys (no modifier held) go to the game's systems, as the game reads its keys.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void createWidgets();
  void connectWidgets();
  void Refresh();

  GameWorld& world_;
  QTimer refresh_timer_;
  bool painted_ = false;
  bool under_wine_ = false;
  QLabel* version_label_ = nullptr;
  QLabel* play_time_label_ = nullptr;
  QLabel* mode_label_ = nullptr;
  QLabel* battle_object_label_ = nullptr;
  QLabel* leader_slot_label_ = nullptr;
  QLabel* seed_label_ = nullptr;
  QLabel* class_label_ = nullptr;
  QPushButton* battle_button_ = nullptr;
  QLabel* systems_label_ = nullptr;
};

}  // namespace vellmora::sim
