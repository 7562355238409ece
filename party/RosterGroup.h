// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <QPointer>
#include <array>
#include <cstdint>

#include "app/Messages.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vellmora {

class AppContext;
class NumberEdit;

// "队伍●时间": who travels in the party (one to four members), who leads it, and the
// game's play-time clock. 时钟6 shows them once a second, with the mini-game values of
// the other-features page when that page has its boxes.
class RosterGroup final : public QGroupBox {
  Q_OBJECT

 public:
  RosterGroup(AppContext& context, QWidget* parent);

  // How the roster's "最少1人" / "最多4人" notes are shown; a modal box unless replaced.
  void SetMessageFunction(MessageFunction message) { message_ = std::move(message); }

  void RefreshTick();

 private:
  void createWidgets();
  void connectWidgets();

  void ToggleMember(int member);
  void ChooseLeader();
  void NextLeader();
  // Makes `leader` the party's leader in every place the game keeps it.
  void SwitchLeader(int leader);
  void EnterHours(qint64 hours);
  // Minutes and seconds take 0 to 60; a number outside is put back into the box.
  void EnterMinutesOrSeconds(NumberEdit* box, qint64 number, int64_t unitSeconds);
  int64_t WholeSecondsPlayed() const;
  bool InParty(int member) const;
  void ShowMiniGameValues();

  AppContext& context_;
  MessageFunction message_;
  std::array<QPushButton*, 5> memberButtons_{};
  QComboBox* leader_ = nullptr;
  QPushButton* nextLeader_ = nullptr;
  QCheckBox* inPartyOnly_ = nullptr;
  QCheckBox* jumpToSlot_ = nullptr;
  NumberEdit* hours_ = nullptr;
  NumberEdit* minutes_ = nullptr;
  NumberEdit* seconds_ = nullptr;
  std::array<QPointer<QLineEdit>, 4> miniGameBoxes_{};
};

}  // namespace vellmora
