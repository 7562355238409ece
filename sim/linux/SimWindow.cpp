// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimWindow.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "GameWorld.h"
#include "WindowClass.h"

namespace vellmora::sim {

namespace {

constexpr int kRefreshMilliseconds = 200;
// Beyond this a play time is no longer a clock reading (and would not fit the integer maths).
constexpr double kLongestPlayTimeSeconds = 1e12;

QString HexAddress(GameAddress address) {
  return QStringLiteral("0x%1").arg(address, 8, 16, QLatin1Char('0'));
}

// Game texts are GBK.
QString DecodeGameText(const std::string& text) {
  QStringDecoder gbk("GBK");
  if (!gbk.isValid()) {
    return QString::fromLatin1(text);
  }
  return gbk.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

// The game's keys among Qt's; B is the window's shortcut.
std::optional<GameKey> GameKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_D:
      return GameKey::kDrain;
    case Qt::Key_Space:
      return GameKey::kAction;
    case Qt::Key_M:
      return GameKey::kMapMode;
    default:
      return std::nullopt;
  }
}

}  // namespace

QString FormatPlayTime(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0 || seconds > kLongestPlayTimeSeconds) {
    return QString::number(seconds);
  }
  const auto total = static_cast<long long>(seconds);
  return QStringLiteral("%1:%2:%3")
      .arg(total / 3600)
      .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(total % 60, 2, 10, QLatin1Char('0'));
}

SimWindow::SimWindow(GameWorld& world, QWidget* parent) : QWidget(parent), world_(world) {
  setWindowTitle(QStringLiteral("Vellmora — %1").arg(QLatin1String(kGameWindowClass)));
  createWidgets();
  connectWidgets();
  Refresh();
  refresh_timer_.start(kRefreshMilliseconds);
}

void SimWindow::createWidgets() {
  version_label_ = new QLabel(this);
  play_time_label_ = new QLabel(this);
  mode_label_ = new QLabel(this);
  battle_object_label_ = new QLabel(this);
  leader_slot_label_ = new QLabel(this);
  seed_label_ = new QLabel(this);
  class_label_ = new QLabel(this);
  battle_button_ = new QPushButton(QStringLiteral("切换战斗 (B)"), this);
  // Keys belong to the game (Space acts on the map): the button never takes the focus.
  battle_button_->setFocusPolicy(Qt::NoFocus);
  systems_label_ = new QLabel(this);
  systems_label_->setTextFormat(Qt::PlainText);
  systems_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* values = new QFormLayout;
  values->addRow(QStringLiteral("版本"), version_label_);
  values->addRow(QStringLiteral("游戏时间"), play_time_label_);
  values->addRow(QStringLiteral("状态"), mode_label_);
  values->addRow(QStringLiteral("战斗对象"), battle_object_label_);
  values->addRow(QStringLiteral("队长位置"), leader_slot_label_);
  values->addRow(QStringLiteral("随机种子"), seed_label_);
  values->addRow(QStringLiteral("窗口类"), class_label_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(values);
  layout->addWidget(systems_label_, 1);
  layout->addWidget(new QLabel(QStringLiteral("W: 窗口类在游戏本身与 Wine 之间切换"), this));
  for (const std::string& help : world_.KeyHelp()) {
    layout->addWidget(new QLabel(QString::fromStdString(help), this));
  }
  layout->addWidget(battle_button_);
  resize(360, 220);
}

void SimWindow::connectWidgets() {
  auto* battle_key = new QShortcut(QKeySequence(Qt::Key_B), this);
  connect(battle_key, &QShortcut::activated, this, [this] {
    world_.ToggleBattle();
    Refresh();
  });
  auto* wine_key = new QShortcut(QKeySequence(Qt::Key_W), this);
  connect(wine_key, &QShortcut::activated, this, [this] { SetUnderWine(!under_wine_); });
  connect(battle_button_, &QPushButton::clicked, this, [this] {
    world_.ToggleBattle();
    Refresh();
  });
  connect(&refresh_timer_, &QTimer::timeout, this, &SimWindow::Refresh);
}

void SimWindow::SetUnderWine(bool underWine) {
  under_wine_ = underWine;
  SetWindowClass(*this, underWine ? kWineWindowClass : kGameWindowClass);
  Refresh();
}

void SimWindow::Refresh() {
  version_label_->setText(DecodeGameText(world_.VersionText()));
  play_time_label_->setText(FormatPlayTime(world_.PlayTime()));
  mode_label_->setText(world_.InBattle() ? QStringLiteral("战斗中") : QStringLiteral("非战斗"));
  battle_object_label_->setText(HexAddress(world_.BattleObject()));
  leader_slot_label_->setText(HexAddress(world_.LeaderSlot()));
  seed_label_->setText(QString::number(world_.seed()));
  class_label_->setText(QLatin1String(under_wine_ ? kWineWindowClass : kGameWindowClass));
  QStringList lines;
  for (const std::string& line : world_.StatusLines()) {
    lines << QString::fromStdString(line);
  }
  systems_label_->setText(lines.join(QLatin1Char('\n')));
}

void SimWindow::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  const std::optional<GameKey> key = GameKeyOf(event->key());
  if (plain && key && world_.HandleKey(*key)) {
    Refresh();
    return;
  }
  QWidget::keyPressEvent(event);
}

void SimWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!painted_) {
    painted_ = true;
    emit firstFramePainted();
  }
}

}  // namespace vellmora::sim
