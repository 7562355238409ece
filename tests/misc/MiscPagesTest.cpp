// SPDX-License-Identifier: GPL-3.0-or-later
// The miscellaneous page and the role-constant and mini-game groups driven as a player would,
// against a fake game seeded with the interface object, the wheel and the smaller switches.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStringEncoder>
#include <QTabWidget>
#include <QtTest>

#include "app/NumberEdit.h"
#include "app/PageLayout.h"
#include "core/FormTimer.h"
#include "data/sounds/SoundClips.h"
#include "misc/RegistryGroup.h"
#include "program/MainWindow.h"
#include "tests/fixtures/WholeWindow.h"
#include "tests/misc/MiscSeededGame.h"

namespace vellmora {

namespace {

using namespace test::seeded;

QString Name(const char* prefix, int number) {
  return QString::fromUtf8(prefix) + QString::number(number);
}

struct Harness {
  test::FakePlatform fakes;
  AppContext context{fakes.Create()};
  test::FakeGame game{*fakes.memory, *fakes.desktop};
  test::MiscSeededGame seeded{fakes, game};
  test::WholeWindow window{context};
  QStringList messages;

  Harness() {
    game.Start();
    seeded.Seed();
    emit window.attachTimer().ticked();
    Q_ASSERT(context.session.TargetPid == test::FakeGame::kPid);
    window.findChild<RegistryGroup*>()->SetMessageFunction(
        [this](QWidget*, const QString& title, const QString& text) {
          messages << title + ":" + text;
        });
    fakes.sound->ClearPlays();
  }

  template <typename T = QWidget>
  T* Control(const QString& name) {
    T* control = window.findChild<T*>(name);
    if (!control) {
      qFatal("no control %s", qPrintable(name));
    }
    return control;
  }
  QCheckBox* Box(const char* prefix, int number) {
    return Control<QCheckBox>(Name(prefix, number));
  }
  NumberEdit* Edit(const char* prefix, int number) {
    return Control<NumberEdit>(Name(prefix, number));
  }
  QPushButton* Button(int number) { return Control<QPushButton>(Name("超级按钮", number)); }
  void Tick(int timer) { emit Control<FormTimer>(Name("时钟", timer))->ticked(); }
  void Type(NumberEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  int32_t I32(uint32_t address) const { return seeded.Peek<int32_t>(address); }
  uint8_t U8(uint32_t address) const { return seeded.Peek<uint8_t>(address); }
  float F32(uint32_t address) const { return seeded.Peek<float>(address); }
  int writes() const {
    int count = 0;
    for (const auto& transfer : fakes.memory->transfers()) {
      count += transfer.write ? 1 : 0;
    }
    return count;
  }
  int onSounds() const { return fakes.sound->PlayCount(OnSoundClip()); }
  int offSounds() const { return fakes.sound->PlayCount(OffSoundClip()); }
};

QByteArray Gbk(const QString& text) {
  QStringEncoder encoder("GBK");
  return encoder.encode(text);
}

}  // namespace

class MiscPagesTest : public QObject {
  Q_OBJECT

 private slots:
  void groupsControlsAndTablesAreInPlace() {
    Harness h;
    auto* page = h.Control<QGroupBox>(QStringLiteral("分组框38"));
    QCOMPARE(page->title(), QStringLiteral("杂项修改"));
    QCOMPARE(h.window.pages().indexOf(page->parentWidget()), int{kMiscPage});
    const QList<std::pair<QString, QString>> groups{
        {"分组框11", "五灵变身"}, {"分组框40", "其它杂项"}, {"分组框39", "注册表恢复删除"}};
    for (const auto& [name, title] : groups) {
      auto* group = page->findChild<QGroupBox*>(name);
      QVERIFY2(group, qPrintable(name));
      QCOMPARE(group->title(), title);
    }
    for (const char* name : {"分组框34", "分组框1"}) {
      auto* group = h.Control<QGroupBox>(QString::fromUtf8(name));
      QCOMPARE(h.window.pages().indexOf(group->parentWidget()), int{kOtherPage});
    }
    QCOMPARE(h.Control<QGroupBox>(QStringLiteral("分组框34"))->title(),
             QStringLiteral("NPC和主角的角色常数"));
    QCOMPARE(h.Control<QGroupBox>(QStringLiteral("分组框1"))->title(),
             QStringLiteral("小游戏时间"));

    const QList<std::pair<QString, QString>> captions{{"五灵轮选择框1", "水"},
                                                      {"五灵轮选择框5", "土"},
                                                      {"五灵轮选择框11", "锁定五灵"},
                                                      {"五灵轮选择框12", "沐川变身"},
                                                      {"五灵轮选择框13", "芷萝变身"},
                                                      {"五灵轮选择框15", ""},
                                                      {"五灵轮选择框16", ""},
                                                      {"选择框136", "精进"},
                                                      {"选择框137", "诱敌"},
                                                      {"选择框132", "锁定附加状态时间"},
                                                      {"选择框129", "取消对话"},
                                                      {"选择框141", "对话框"},
                                                      {"选择框140", ""},
                                                      {"选择框122", "驱灵青禾生命"},
                                                      {"超级按钮57", "不遇敌模式"},
                                                      {"超级按钮59", "走＋"},
                                                      {"超级按钮64", "跑－"},
                                                      {"超级按钮58", "读取数据"},
                                                      {"超级按钮82", "读取当前对话"},
                                                      {"超级按钮83", "保存"},
                                                      {"超级按钮49", "Vellmora注册表恢复"},
                                                      {"超级按钮67", "Orrindel注册表删除"},
                                                      {"超级按钮72", "动画全开"}};
    for (const auto& [name, caption] : captions) {
      QCOMPARE(h.Control<QAbstractButton>(name)->text(), caption);
    }
    QCOMPARE(h.Control<QLineEdit>(QStringLiteral("编辑框229"))->text(), QStringLiteral("30"));
    for (int bar = 1; bar <= 4; ++bar) {
      QVERIFY(h.Control<QSlider>(Name("多功能条", bar)));
    }
    for (int box : {242, 245, 246, 247, 248, 249, 250, 261, 233, 236, 244}) {
      QVERIFY(h.Edit("编辑框", box));
    }
    QVERIFY(h.Control<QPlainTextEdit>(QStringLiteral("编辑框243")));

    const ControlTables& tables = h.context.controlTables;
    for (int entry = 1; entry <= 7; ++entry) {
      QCOMPARE(tables.At(ControlTable::SpiritWheelEdits, entry), h.Edit("五灵轮编辑框", entry));
    }
    for (int entry = 1; entry <= 13; ++entry) {
      QCOMPARE(tables.At(ControlTable::SpiritWheelBoxes, entry), h.Box("五灵轮选择框", entry));
    }
    for (int entry = 1; entry <= 24; ++entry) {
      QCOMPARE(tables.At(ControlTable::RoleConstEdits, entry), h.Edit("编辑框", 204 + entry));
    }
  }

  // Each wheel lock holds its charges at 9, twice a second, only while a battle runs.
  void wheelLocksHoldChargesOnlyInBattle_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("timer");
    QTest::addColumn<QList<int>>("elements");
    QTest::newRow("水") << 1 << 44 << QList<int>{0};
    QTest::newRow("火") << 2 << 46 << QList<int>{1};
    QTest::newRow("风") << 3 << 53 << QList<int>{2};
    QTest::newRow("雷") << 4 << 54 << QList<int>{3};
    QTest::newRow("土") << 5 << 55 << QList<int>{4};
    QTest::newRow("锁定五灵") << 11 << 56 << QList<int>{0, 1, 2, 3, 4};
  }
  void wheelLocksHoldChargesOnlyInBattle() {
    QFETCH(int, box);
    QFETCH(int, timer);
    QFETCH(QList<int>, elements);
    Harness h;
    h.Box("五灵轮选择框", box)->click();
    QCOMPARE(h.Control<FormTimer>(Name("时钟", timer))->period(), 500);
    QVERIFY(h.Box("五灵轮选择框", box)->isChecked());
    QCOMPARE(h.onSounds(), 1);

    h.Tick(timer);
    for (int e = 0; e < 5; ++e) {
      QCOMPARE(h.I32(Charge(e)), 0);
    }
    h.seeded.SetInBattle(true);
    h.Tick(timer);
    for (int e = 0; e < 5; ++e) {
      QCOMPARE(h.I32(Charge(e)), elements.contains(e) ? 9 : 0);
    }
    h.Box("五灵轮选择框", box)->click();
    QCOMPARE(h.Control<FormTimer>(Name("时钟", timer))->period(), 0);
    QCOMPARE(h.offSounds(), 1);
  }

  void transformationLocksKeepCountersAtMostOne_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("timer");
    QTest::addColumn<uint>("counter");
    QTest::newRow("沐川") << 12 << 57 << uint{kFirstCounter};
    QTest::newRow("芷萝") << 13 << 58 << uint{kThirdCounter};
  }
  void transformationLocksKeepCountersAtMostOne() {
    QFETCH(int, box);
    QFETCH(int, timer);
    QFETCH(uint, counter);
    Harness h;
    h.Box("五灵轮选择框", box)->click();
    h.seeded.Poke<int32_t>(counter, 2);
    h.Tick(timer);
    QCOMPARE(h.I32(counter), 2);  // outside battle
    h.seeded.SetInBattle(true);
    h.seeded.Poke<int32_t>(counter, 1);
    h.Tick(timer);
    QCOMPARE(h.I32(counter), 1);
    h.seeded.Poke<int32_t>(counter, 2);
    h.Tick(timer);
    QCOMPARE(h.I32(counter), 0);
  }

  // Typed charges and counters go through the pointer chains, also outside battle.
  void typedChargesAndCountersWriteThroughTheChains() {
    Harness h;
    h.Type(h.Edit("五灵轮编辑框", 3), QStringLiteral("7.9"));
    QCOMPARE(h.I32(Charge(2)), 7);
    h.Type(h.Edit("五灵轮编辑框", 6), QStringLiteral("3"));
    h.Type(h.Edit("五灵轮编辑框", 7), QStringLiteral("-1"));
    QCOMPARE(h.I32(kFirstCounter), 3);
    QCOMPARE(h.I32(kThirdCounter), -1);
    // The chain is followed afresh: a new wheel object takes the next write.
    h.seeded.Poke<uint32_t>(kInterface + 0x4a8, kWheel + 0x100);
    h.Type(h.Edit("五灵轮编辑框", 1), QStringLiteral("4"));
    QCOMPARE(h.I32(kWheel + 0x100 + 0x6c), 4);
    QCOMPARE(h.I32(Charge(0)), 0);
  }

  // The entry flags write both words of their entry; the wheel's own flag only its word.
  void flagBoxesSwitchTheirWordsInBattle_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<uint>("word");
    QTest::addColumn<uint>("companion");  // 0: none
    for (int k = 0; k < 5; ++k) {
      QTest::addRow("entry %d", k) << 6 + k << uint{Entry(k) + 0x38} << uint{Entry(k) + 0x3c};
    }
    QTest::newRow("entry 5") << 16 << uint{Entry(5) + 0x38} << uint{Entry(5) + 0x3c};
    QTest::newRow("wheel") << 15 << uint{kWheel + 0x38} << 0u;
  }
  void flagBoxesSwitchTheirWordsInBattle() {
    QFETCH(int, box);
    QFETCH(uint, word);
    QFETCH(uint, companion);
    Harness h;
    QCheckBox* flag = h.Box("五灵轮选择框", box);
    flag->click();
    QCOMPARE(h.writes(), 0);  // outside battle nothing happens

    h.seeded.SetInBattle(true);
    h.seeded.Poke<int32_t>(kWheel + 0x3c, 7);
    h.fakes.sound->ClearPlays();
    flag->click();
    QCOMPARE(h.I32(word), 1);
    QCOMPARE(h.I32(word + 4), companion ? 1 : 7);
    QVERIFY(flag->isChecked());
    QCOMPARE(h.onSounds(), 1);
    flag->click();
    QCOMPARE(h.I32(word), 0);
    QCOMPARE(h.I32(word + 4), companion ? 0 : 7);
    QVERIFY(!flag->isChecked());
    QCOMPARE(h.offSounds(), 1);
  }

  // 时钟51 shows the game's values and writes nothing; the wheel only in battle.
  void refreshShowsWithoutWriting() {
    Harness h;
    h.seeded.Poke<int32_t>(kMusic + 0x6c, 1200);
    h.seeded.Poke<int32_t>(kMusic + 0x70, 605);
    h.seeded.Poke<float>(kSfx + 0xcc, 0.5f);
    h.seeded.Poke<float>(kSfx + 0xd0, 1.0f);
    h.seeded.Poke<uint8_t>(kParty + 0x4f + 3, 1);
    h.seeded.Poke<uint8_t>(kLeaderIndex - 7, 1);
    h.seeded.Poke<uint8_t>(kBattle - 0x33, 1);
    h.seeded.Poke<uint8_t>(kIllusion, 1);
    h.seeded.Poke<int32_t>(kMinimap + 0x3c0, 650);
    h.seeded.Poke<int32_t>(kMinimap + 0x3cc, 140);
    h.seeded.Poke<int32_t>(kMinimap + 0x3e8, 1);
    h.seeded.Poke<int32_t>(kMinimap + 0x38, 1);  // the box beside "小地图" shows +0xfc
    h.seeded.Poke<int32_t>(kDialogueUi + 0x5c, 150);
    h.seeded.Poke<int32_t>(kDialogueUi + 0x244, -32);
    h.seeded.Poke<int32_t>(Charge(4), 6);
    h.seeded.Poke<int32_t>(kFirstCounter, 2);
    h.seeded.Poke<int32_t>(Entry(3) + 0x38, 1);
    h.fakes.memory->ClearTransfers();

    emit h.context.refreshTimers.misc().ticked();
    QCOMPARE(h.writes(), 0);
    const QList<std::pair<int, int>> bars{{1, 100}, {2, 50}, {3, 25}, {4, 50}};
    for (const auto& [bar, position] : bars) {
      QCOMPARE(h.Control<QSlider>(Name("多功能条", bar))->value(), position);
    }
    const QList<std::pair<int, bool>> checks{{133, false}, {136, true}, {137, true},
                                             {142, false}, {143, true}, {144, false},
                                             {145, true},  {139, true}, {140, false}};
    for (const auto& [box, checked] : checks) {
      QVERIFY2(h.Box("选择框", box)->isChecked() == checked, qPrintable(QString::number(box)));
    }
    const QList<std::pair<int, QString>> texts{
        {242, "650"}, {247, "140"}, {253, "150"}, {261, "-32"}, {248, "0"}};
    for (const auto& [box, text] : texts) {
      QCOMPARE(h.Edit("编辑框", box)->text(), text);
      QCOMPARE(h.Edit("编辑框", box)->cursorPosition(), text.size());
    }
    QCOMPARE(h.Edit("五灵轮编辑框", 5)->text(), QString());  // outside battle

    h.seeded.SetInBattle(true);
    h.fakes.memory->ClearTransfers();
    emit h.context.refreshTimers.misc().ticked();
    QCOMPARE(h.writes(), 0);
    QCOMPARE(h.Edit("五灵轮编辑框", 5)->text(), QStringLiteral("6"));
    QCOMPARE(h.Edit("五灵轮编辑框", 6)->text(), QStringLiteral("2"));
    QVERIFY(h.Box("五灵轮选择框", 9)->isChecked());
    QVERIFY(!h.Box("五灵轮选择框", 8)->isChecked());
  }

  void barsWriteTheirScaledPositions() {
    Harness h;
    h.Control<QSlider>(QStringLiteral("多功能条1"))->setValue(50);
    h.Control<QSlider>(QStringLiteral("多功能条2"))->setValue(7);
    h.Control<QSlider>(QStringLiteral("多功能条3"))->setValue(25);
    h.Control<QSlider>(QStringLiteral("多功能条4"))->setValue(100);
    QCOMPARE(h.I32(kMusic + 0x6c), 600);
    QCOMPARE(h.I32(kMusic + 0x70), 84);
    QCOMPARE(h.F32(kSfx + 0xcc), 0.5f);
    QCOMPARE(h.F32(kSfx + 0xd0), 2.0f);
    QCOMPARE(h.onSounds() + h.offSounds(), 0);
  }

  // Byte switches decide from the game's byte and say which way they went.
  void byteSwitchesToggleTheGamesByte_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<uint>("address");
    QTest::newRow("下雪") << 142 << uint{kBattle - 0x34};
    QTest::newRow("下雨") << 143 << uint{kBattle - 0x33};
    QTest::newRow("回魂") << 144 << uint{kRevive};
    QTest::newRow("幻境") << 145 << uint{kIllusion};
    QTest::newRow("自由转动") << 131 << uint{kRoleConst - 0x3c};
  }
  void byteSwitchesToggleTheGamesByte() {
    QFETCH(int, box);
    QFETCH(uint, address);
    Harness h;
    h.seeded.Poke<uint8_t>(address, 7);  // any non-zero byte is "on"
    QCheckBox* toggle = h.Box("选择框", box);
    toggle->click();
    QCOMPARE(h.U8(address), 0);
    QVERIFY(!toggle->isChecked());
    QCOMPARE(h.offSounds(), 1);
    toggle->click();
    QCOMPARE(h.U8(address), 1);
    QVERIFY(toggle->isChecked());
    QCOMPARE(h.onSounds(), 1);
  }

  void statusSwitchesRestartOrEndTheElapsedTime_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<uint>("address");
    QTest::newRow("避邪") << 133 << uint{kParty + 0x4f};
    QTest::newRow("精进") << 136 << uint{kParty + 0x52};
    QTest::newRow("诱敌") << 137 << uint{kLeaderIndex - 7};
  }
  void statusSwitchesRestartOrEndTheElapsedTime() {
    QFETCH(int, box);
    QFETCH(uint, address);
    Harness h;
    h.seeded.Poke<float>(kElapsed, 33.5f);
    h.Box("选择框", box)->click();
    QCOMPARE(h.U8(address), 1);
    QCOMPARE(h.F32(kElapsed), 0.0f);
    QVERIFY(h.Box("选择框", box)->isChecked());
    h.Box("选择框", box)->click();
    QCOMPARE(h.U8(address), 0);
    QCOMPARE(h.F32(kElapsed), 60.0f);
    QVERIFY(!h.Box("选择框", box)->isChecked());
    QCOMPARE(h.onSounds() + h.offSounds(), 0);
  }

  void statusTimeLockKeepsTheTimeAtZero() {
    Harness h;
    h.Box("选择框", 132)->click();
    QCOMPARE(h.Control<FormTimer>(QStringLiteral("时钟52"))->period(), 500);
    h.seeded.Poke<float>(kElapsed, 41.0f);
    h.Tick(52);
    QCOMPARE(h.F32(kElapsed), 0.0f);
    QCOMPARE(h.onSounds(), 1);
  }

  // Checked means the game's value is 0 for these three; "对话框" leaves its check alone.
  void invertedSwitches() {
    Harness h;
    h.seeded.Poke<uint8_t>(kDialogueUi + 0x24, 1);
    QCheckBox* suppress = h.Box("选择框", 129);
    suppress->click();
    QCOMPARE(h.U8(kDialogueUi + 0x24), 0);
    QVERIFY(suppress->isChecked());
    suppress->click();
    QCOMPARE(h.U8(kDialogueUi + 0x24), 1);
    QVERIFY(!suppress->isChecked());

    h.seeded.Poke<uint8_t>(kMainMenuIcon, 5);
    QCheckBox* icon = h.Box("选择框", 130);
    icon->click();
    QCOMPARE(h.U8(kMainMenuIcon), 0);
    QVERIFY(icon->isChecked());
    icon->click();
    QCOMPARE(h.U8(kMainMenuIcon), 1);
    QCOMPARE(h.onSounds(), 2);
    QCOMPARE(h.offSounds(), 2);

    h.fakes.sound->ClearPlays();
    h.seeded.Poke<int32_t>(kDialogueUi + 0x74, 1);
    QCheckBox* dialogueBox = h.Box("选择框", 141);
    dialogueBox->click();
    QCOMPARE(h.I32(kDialogueUi + 0x74), 0);
    QCOMPARE(h.onSounds(), 1);
    QVERIFY(dialogueBox->isChecked());  // as the click left it
    dialogueBox->click();
    QCOMPARE(h.I32(kDialogueUi + 0x74), 1);
    QCOMPARE(h.offSounds(), 1);
    QVERIFY(!dialogueBox->isChecked());
  }

  void minimapSwitches() {
    Harness h;
    QCheckBox* shown = h.Box("选择框", 139);
    shown->click();
    QCOMPARE(h.I32(kMinimap + 0x3e8), 1);
    QVERIFY(shown->isChecked());
    QCheckBox* beside = h.Box("选择框", 140);
    h.seeded.Poke<int32_t>(kMinimap + 0x38, 1);
    h.seeded.Poke<int32_t>(kMinimap + 0x34, 0);
    beside->click();
    QCOMPARE(h.I32(kMinimap + 0x38), 0);
    QCOMPARE(h.I32(kMinimap + 0x34), 1);
    QVERIFY(!beside->isChecked());
    beside->click();
    QCOMPARE(h.I32(kMinimap + 0x38), 1);
    QCOMPARE(h.I32(kMinimap + 0x34), 0);
    QVERIFY(beside->isChecked());
    QCOMPARE(h.onSounds(), 2);
    QCOMPARE(h.offSounds(), 1);
  }

  void layoutEditsWriteTheirValues_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<uint>("address");
    QTest::newRow("minimap left") << 242 << uint{kMinimap + 0x3c0};
    QTest::newRow("minimap height") << 247 << uint{kMinimap + 0x3cc};
    QTest::newRow("subtitle distance") << 248 << uint{kDialogueUi};
    QTest::newRow("dialogue width") << 252 << uint{kDialogueUi + 0x58};
    QTest::newRow("cursor left") << 254 << uint{kDialogueUi + 0x110};
    QTest::newRow("subtitle height") << 261 << uint{kDialogueUi + 0x244};
  }
  void layoutEditsWriteTheirValues() {
    QFETCH(int, box);
    QFETCH(uint, address);
    Harness h;
    h.Type(h.Edit("编辑框", box), QStringLiteral("-75.5"));
    QCOMPARE(h.I32(address), -75);
  }

  // Read, then save unchanged: the same bytes. The save never goes past the reported length,
  // and cuts on a character boundary.
  void dialogueReadAndSave_data() {
    QTest::addColumn<QString>("gameText");
    QTest::addColumn<int>("reported");
    QTest::addColumn<QString>("typedText");  // empty: saved as read
    QTest::addColumn<QString>("typedLength");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unchanged") << "沐川：走吧。" << 12 << ""
                               << ""
                               << "沐川：走吧。";
    QTest::newRow("shorter") << "沐川：走吧。" << 12 << "好"
                             << "12"
                             << "好";
    QTest::newRow("longer than reported") << "abcdef" << 6 << "abcdefghijkl"
                                          << "100"
                                          << "abcdef";
    QTest::newRow("cut between bytes") << "沐川：走吧。" << 12 << "沐川：走吧。"
                                       << "5"
                                       << "沐川";
    QTest::newRow("cut by the box") << "abcdef" << 6 << "xyzxyz"
                                    << "3"
                                    << "xyz";
  }
  void dialogueReadAndSave() {
    QFETCH(QString, gameText);
    QFETCH(int, reported);
    QFETCH(QString, typedText);
    QFETCH(QString, typedLength);
    QFETCH(QString, expected);
    Harness h;
    const QByteArray original = Gbk(gameText);
    h.seeded.SetDialogue(original.toStdString(), reported);
    h.Button(82)->click();
    auto* text = h.Control<QPlainTextEdit>(QStringLiteral("编辑框243"));
    QCOMPARE(text->toPlainText(), gameText);
    QCOMPARE(h.Edit("编辑框", 244)->text(), QString::number(reported));
    if (!typedText.isEmpty()) {
      text->setPlainText(typedText);
      h.Type(h.Edit("编辑框", 244), typedLength);
    }
    h.fakes.memory->ClearTransfers();
    h.Button(83)->click();
    const QByteArray written = Gbk(expected);
    QCOMPARE(QByteArray::fromStdString(h.seeded.DialogueBytes(written.size() + 1)), written + '\0');
    // One write, never longer than the game's text and its NUL.
    QCOMPARE(h.writes(), 1);
    QVERIFY(h.fakes.memory->transfers().back().size <= static_cast<size_t>(reported) + 1);
    QCOMPARE(h.onSounds() + h.offSounds(), 0);
  }

  // Showing the constants writes nothing and keeps fractions; typing writes whole numbers,
  // but 编辑框218 keeps its fraction.
  void roleConstantsShownAndTyped() {
    Harness h;
    for (int k = 0; k < 24; ++k) {
      h.seeded.Poke<float>(RoleConst(k), 10.0f * static_cast<float>(k) + 0.5f);
    }
    h.fakes.memory->ClearTransfers();
    h.Button(58)->click();
    QCOMPARE(h.writes(), 0);
    QCOMPARE(h.onSounds(), 1);
    QCOMPARE(h.Edit("编辑框", 205)->text(), QStringLiteral("0.5"));
    QCOMPARE(h.Edit("编辑框", 228)->text(), QStringLiteral("230.5"));
    QCOMPARE(h.F32(RoleConst(5)), 50.5f);

    h.Type(h.Edit("编辑框", 205), QStringLiteral("2.7"));
    h.Type(h.Edit("编辑框", 218), QStringLiteral("2.7"));
    h.Type(h.Edit("编辑框", 224), QStringLiteral("-3.9x"));
    QCOMPARE(h.F32(RoleConst(0)), 2.0f);
    QCOMPARE(h.F32(RoleConst(13)), 2.7f);
    QCOMPARE(h.F32(RoleConst(19)), -3.0f);
  }

  void speedButtons_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("constant");
    QTest::addColumn<float>("before");
    QTest::addColumn<float>("after");
    QTest::newRow("走＋") << 59 << "30" << 19 << 100.7f << 130.0f;
    QTest::newRow("走－") << 61 << "30" << 19 << 130.0f << 100.0f;
    QTest::newRow("走－ below 0") << 61 << "30" << 19 << 10.9f << -20.0f;
    QTest::newRow("走原") << 60 << "30" << 19 << 55.5f << 100.0f;
    QTest::newRow("跑＋ step 12.9") << 62 << "12.9" << 20 << 200.0f << 212.0f;
    QTest::newRow("跑－") << 64 << "30" << 20 << 200.2f << 170.0f;
    QTest::newRow("跑原") << 63 << "30" << 20 << 1.0f << 200.0f;
  }
  void speedButtons() {
    QFETCH(int, button);
    QFETCH(QString, step);
    QFETCH(int, constant);
    QFETCH(float, before);
    QFETCH(float, after);
    Harness h;
    h.Control<QLineEdit>(QStringLiteral("编辑框229"))->setText(step);
    h.seeded.Poke<float>(RoleConst(constant), before);
    h.Button(button)->click();
    QCOMPARE(h.F32(RoleConst(constant)), after);
    QCOMPARE(h.onSounds(), 1);
    QCOMPARE(h.Edit("编辑框", 205 + constant)->text(), QString());  // not shown
  }

  void miniGameValuesShownTypedAndLocked() {
    Harness h;
    const uint32_t offsets[] = {0x5504, 0x54F8, 0x5514, 0x54F4};
    for (int i = 0; i < 4; ++i) {
      h.seeded.Poke<int32_t>(kInterface + offsets[i], 100 + i);
    }
    emit h.context.refreshTimers.roster().ticked();  // 时钟6 shows them
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(h.Edit("编辑框", 233 + i)->text(), QString::number(100 + i));
    }
    for (int i = 0; i < 4; ++i) {
      h.Type(h.Edit("编辑框", 233 + i), QString::number(7 * i + 1));
      QCOMPARE(h.I32(kInterface + offsets[i]), 7 * i + 1);
    }
    // Each lock on its timer: the box's number, 0, 10000, the box's number.
    const int held[] = {1, 0, 10000, 22};
    for (int i = 0; i < 4; ++i) {
      h.seeded.Poke<int32_t>(kInterface + offsets[i], -5);
      h.Box("选择框", 121 + i)->click();
      QCOMPARE(h.Control<FormTimer>(Name("时钟", 47 + i))->period(), 500);
      h.Tick(47 + i);
      QCOMPARE(h.I32(kInterface + offsets[i]), held[i]);
    }
    QCOMPARE(h.onSounds(), 4);
  }

  void noEncounterMode_data() {
    QTest::addColumn<bool>("inBattle");
    QTest::addColumn<bool>("alreadyOff");
    QTest::addColumn<bool>("switched");
    QTest::newRow("once") << false << false << true;
    QTest::newRow("in battle") << true << false << false;
    QTest::newRow("already off") << false << true << false;
  }
  void noEncounterMode() {
    QFETCH(bool, inBattle);
    QFETCH(bool, alreadyOff);
    QFETCH(bool, switched);
    Harness h;
    h.seeded.SetInBattle(inBattle);
    h.seeded.Poke<int32_t>(kEncounter, alreadyOff ? 0x5CA300 : 0x5CA1C0);
    h.seeded.Poke<float>(RoleConst(13), 3.0f);
    h.fakes.memory->ClearTransfers();
    h.Button(57)->click();
    QCOMPARE(h.writes(), switched ? 2 : 0);
    QCOMPARE(h.I32(kEncounter), switched || alreadyOff ? 0x5CA300 : 0x5CA1C0);
    QCOMPARE(h.F32(RoleConst(13)), switched ? 0.5f : 3.0f);
    QCOMPARE(h.onSounds(), switched ? 1 : 0);
    QCOMPARE(h.Button(57)->text(),
             switched ? QStringLiteral("不遇敌") : QStringLiteral("不遇敌模式"));
    if (switched) {
      h.Button(57)->click();  // a second time: it took effect already
      QCOMPARE(h.writes(), 2);
      QCOMPARE(h.onSounds(), 1);
    }
  }

  void noEncounterModeNeedsAGame() {
    test::FakePlatform fakes;
    AppContext context{fakes.Create()};
    test::WholeWindow window{context};
    window.findChild<QPushButton*>(QStringLiteral("超级按钮57"))->click();
    QCOMPARE(fakes.memory->transfers().size(), size_t{0});
    QCOMPARE(fakes.sound->Plays().size(), size_t{0});
  }

  // The first visit of the other-features page reads the constants while a game is attached.
  void otherPageReadsTheConstantsOnItsFirstVisit() {
    Harness h;
    h.seeded.Poke<float>(RoleConst(14), 200.0f);
    h.window.pages().setCurrentIndex(kOtherPage);
    QCOMPARE(h.Edit("编辑框", 219)->text(), QStringLiteral("200"));
  }

  // The registry buttons against the fake hive: what each writes or deletes, and nothing but
  // the note while the hive is held.
  void registryButtons() {
    Harness h;
    FakeRegistry& registry = *h.fakes.registry;
    // The attached game's hive, taken when the tool attached.
    const std::string hive = "/fake/prefix-" + std::to_string(test::FakeGame::kPid);
    QVERIFY(h.context.session.GameHive == std::optional(RegistryHive{hive, {}}));
    const QString folder = QDir::currentPath();
    const std::string gameFolder = registry.GamePath(registry.DefaultHive(), folder.toStdString());

    h.Button(49)->click();
    QCOMPARE(registry.Get("SOFTWARE\\norvanta\\QRX7", "cdriver", hive),
             std::optional<FakeRegistry::Value>(gameFolder + "\\BaseData\\"));
    h.Button(70)->click();
    QCOMPARE(registry.Get("SOFTWARE\\norvanta\\qrx7", "CDriver", hive),
             std::optional<FakeRegistry::Value>(gameFolder + "\\"));
    h.Button(72)->click();
    QCOMPARE(registry.Get("SOFTWARE\\norvanta\\QRX7_MOVIE", "MOVIE_A", hive),
             std::optional<FakeRegistry::Value>(0xFFFFFFFFu));
    h.Button(73)->click();
    QCOMPARE(registry.Get("SOFTWARE\\norvanta\\QRX7_MOVIE", "MOVIE_A", hive),
             std::optional<FakeRegistry::Value>(0u));
    QCOMPARE(h.onSounds(), 4);

    // Vellmora's entries as keys, one of them with a subkey, which keeps it.
    for (const char* key :
         {"SOFTWARE\\norvanta\\QRX7A", "SOFTWARE\\norvanta\\QRX7A_SAVE",
          "SOFTWARE\\norvanta\\QRX7A_TASK", "SOFTWARE\\norvanta\\QRX7A_TASK\\1"}) {
      registry.AddKey(key, hive);
    }
    registry.SetDword(*h.context.session.GameHive, "SOFTWARE\\norvanta", "QRX7A_MOVIE", 1);
    h.Button(71)->click();
    QVERIFY(!registry.HasKey("SOFTWARE\\norvanta\\QRX7A", hive));
    QVERIFY(!registry.HasKey("SOFTWARE\\norvanta\\QRX7A_SAVE", hive));
    QVERIFY(registry.HasKey("SOFTWARE\\norvanta\\QRX7A_TASK", hive));
    QVERIFY(!registry.Get("SOFTWARE\\norvanta", "QRX7A_MOVIE", hive));
    QVERIFY(registry.HasKey("SOFTWARE\\norvanta\\qrx7", hive));  // the predecessor's stay

    h.Button(67)->click();
    QVERIFY(!registry.HasKey("SOFTWARE\\norvanta\\QRX7", hive));
    QVERIFY(!registry.HasKey("SOFTWARE\\norvanta\\QRX7_MOVIE", hive));
    QCOMPARE(h.onSounds(), 6);
    QVERIFY(h.messages.isEmpty());

    registry.SetInUse(true);
    const int changes = registry.changes();
    for (int button : {67, 71, 70, 49, 72, 73}) {
      h.Button(button)->click();
    }
    QCOMPARE(registry.changes(), changes);
    QCOMPARE(h.onSounds(), 12);
    QCOMPARE(h.messages.size(), 6);
    QVERIFY(h.messages.first().startsWith(QStringLiteral("注意:")));
    QVERIFY(h.messages.first().contains(QString::fromStdString(hive)));

    // A hive whose users cannot all be checked is not changed either, and the note says why.
    registry.SetUseUnknown("无法读取wineserver进程（PID 9）的环境");
    h.messages.clear();
    h.Button(72)->click();
    QCOMPARE(registry.changes(), changes);
    QCOMPARE(h.messages.size(), 1);
    QVERIFY(h.messages.first().startsWith(QStringLiteral("注意:")));
    QVERIFY(h.messages.first().contains(QStringLiteral("PID 9")));

    // Windows' HKEY_LOCAL_MACHINE for a modifier not run as administrator: nothing written,
    // and the note names the right that is missing.
    registry.SetRefused("拒绝访问");
    h.messages.clear();
    for (int button : {67, 49, 72}) {
      h.Button(button)->click();
    }
    QCOMPARE(registry.changes(), changes);
    QCOMPARE(h.messages.size(), 3);
    QVERIFY(h.messages.first().startsWith(QStringLiteral("注意:")));
    QVERIFY(h.messages.first().contains(QStringLiteral("管理员")));
    QVERIFY(h.messages.first().contains(QStringLiteral("拒绝访问")));

    // Asked once a game: the ticks while it stays attached ask nothing more.
    emit h.window.attachTimer().ticked();
    emit h.window.attachTimer().ticked();
    QCOMPARE(registry.hiveQueries(test::FakeGame::kPid), 1);
  }

  // The registry buttons act on the hive of the game process that runs, whatever its version
  // (the tool cannot change its memory, but may mend its registry entries); a hive that could
  // not be reached on one tick is asked for again on the next.
  void theHiveIsTakenFromAnyGameAndAskedAgainWhenUnreachable() {
    test::FakePlatform fakes;
    AppContext context{fakes.Create()};
    test::FakeGame game{*fakes.memory, *fakes.desktop};
    test::WholeWindow window{context};
    FakeRegistry& registry = *fakes.registry;
    constexpr int32_t kOtherVersionPid = 5151;
    game.Start("QRX7A v1.1", kOtherVersionPid);
    emit window.attachTimer().ticked();
    QCOMPARE(window.attachMonitor().state(), AttachMonitor::State::WrongVersion);
    QVERIFY(context.session.GameHive ==
            std::optional(RegistryHive{"/fake/prefix-" + std::to_string(kOtherVersionPid), {}}));
    game.Stop();
    emit window.attachTimer().ticked();

    const RegistryHive unreachable{{}, "/proc/4242/environ: No such file or directory"};
    const RegistryHive prefix{"/home/player/.wine-vellmora", {}};
    registry.SetGameHive(test::FakeGame::kPid, unreachable);
    game.Start();
    emit window.attachTimer().ticked();
    QVERIFY(context.session.GameHive == std::optional(unreachable));
    registry.SetGameHive(test::FakeGame::kPid, prefix);
    emit window.attachTimer().ticked();
    QVERIFY(context.session.GameHive == std::optional(prefix));
    emit window.attachTimer().ticked();
    QCOMPARE(registry.hiveQueries(test::FakeGame::kPid), 2);
  }
};

}  // namespace vellmora

QTEST_MAIN(vellmora::MiscPagesTest)
#include "MiscPagesTest.moc"
