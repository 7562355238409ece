// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>

#include <array>
#include <cstdint>
#include "gamedb/PageGroup.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace vellmora {

class AppContext;
class NumberEdit;

// The names of the game's ten combined attacks as it ships them: the list's rows before
// "读取合击名称" reads them from the game.
inline constexpr const char* kComboAttackNames[] = {"双龙出海", "风雷激荡", "五灵归元", "水火既济",
                                                    "天地同寿", "万剑归宗", "雷霆万钧", "冰火两重",
                                                    "飞沙走石", "合璧连珠"};

// "合击参数读取": the game's table of attacks that several party members perform together.
// The list of the ten records, and the chosen record's name, description, range, the four
// participants with their five-spirit position, weapon and required state, the move that
// triggers it and its twelve effects. Every change is written at once.
class ComboAttackGroup final : public gamedb::PageGroup {
  Q_OBJECT

 public:
  ComboAttackGroup(AppContext& context, QWidget* parent);

  static constexpr uint32_t kRecordSize = 0x27c;
  static constexpr int kRecordCount = 10;
  static constexpr int kEffectCount = 12;
  static constexpr int kParticipantCount = 4;

  // The record loaded last (ComboAttackRecAddr); 0 before the first load.
  uint32_t recordAddress() const { return recordAddr_; }

 private:
  void buildControls() override;
  void createWidgets();
  QGroupBox* createEffectGroup();
  QWidget* createRightArea();
  void connectWidgets();

  void ReadNames();
  void LoadSelectedRecord();
  void EnterText(uint32_t offset, int maxBytes, const QString& text);

  bool HasRecord() const { return recordAddr_ != 0; }
  uint32_t Field(uint32_t offset) const { return recordAddr_ + offset; }
  void WriteInt32(uint32_t offset, int64_t value);
  void WriteInt16(uint32_t offset, int64_t value);
  void WriteByte(uint32_t offset, int64_t value);

  AppContext& context_;
  uint32_t recordAddr_ = 0;

  QTreeWidget* list_ = nullptr;                // 超级列表框6
  QPushButton* readButton_ = nullptr;          // 超级按钮54
  NumberEdit* nameEdit_ = nullptr;             // 编辑框144
  QLineEdit* addressEdit_ = nullptr;           // 编辑框1009
  QLineEdit* codeEdit_ = nullptr;              // 编辑框146
  QPlainTextEdit* descriptionEdit_ = nullptr;  // 编辑框145
  QComboBox* rangeCombo_ = nullptr;            // 组合框143
  QComboBox* moveCombo_ = nullptr;             // 组合框175
  std::array<QComboBox*, kEffectCount> kindCombos_{};
  std::array<NumberEdit*, kEffectCount> valueEdits_{};
  std::array<QComboBox*, kParticipantCount> participantCombos_{};
  std::array<QComboBox*, kParticipantCount> weaponCombos_{};
  std::array<QComboBox*, kParticipantCount> positionCombos_{};
  std::array<QComboBox*, kParticipantCount> stateCombos_{};
};

}  // namespace vellmora
