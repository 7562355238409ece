// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "app/ControlTables.h"
#include "app/PageLayout.h"
#include "program/MainWindow.h"
#include "tests/fixtures/FakeGame.h"
#include "tests/fixtures/FakePlatform.h"

namespace vellmora {

// The frame every feature page plugs into: pages, groups, static texts, the control
// tables and the page-change rules.
class WindowFrameTest : public QObject {
  Q_OBJECT

  // The frame alone: no feature area's groups, so the tests place their own controls.
  struct Harness {
    test::FakePlatform fakes;
    AppContext context{fakes.Create()};
    MainWindow window{context, std::span<const FeatureGroup>{}};

    template <typename T>
    T* Find(const char* name) {
      return window.findChild<T*>(QString::fromUtf8(name));
    }
    // A control a feature page would own, placed on `page`.
    template <typename T>
    T* Add(int page, const char* name) {
      auto* control = new T(window.pages().widget(page));
      control->setObjectName(QString::fromUtf8(name));
      return control;
    }
  };

 private slots:
  void pagesInOrderWithTheirCaptions() {
    Harness h;
    QTabWidget& pages = h.window.pages();
    QCOMPARE(pages.count(), kPageCount);
    const QStringList expected = {"人物属性", "物品剧情", "技能装备", "地图物品", "其它修改",
                                  "杂项修改", "称号修改", "物品参数", "技能参数", "敌人参数",
                                  "合击参数", "简易攻略", "修改说明"};
    for (int page = 0; page < kPageCount; ++page) {
      QCOMPARE(pages.tabText(page), expected[page]);
    }
  }

  void everyTopLevelGroupIsOnItsPageWithItsCaption() {
    Harness h;
    h.window.BuildAllPages();
    for (const GroupPlacement& placement : kPageGroups) {
      auto* group = h.window.pages()
                        .widget(placement.page)
                        ->findChild<QGroupBox*>(QString::fromUtf8(placement.objectName));
      QVERIFY2(group, placement.objectName);
      QCOMPARE(group->title(), QString::fromUtf8(placement.caption));
    }
    QCOMPARE(std::size(kPageGroups), size_t{22});
  }

  void statusLineSitsInTheBattleQuickGroup() {
    Harness h;
    auto* quick = h.Find<QGroupBox>("分组框7")->findChild<QGroupBox*>(QStringLiteral("分组框8"));
    QVERIFY(quick);
    QCOMPARE(quick->title(), QStringLiteral("战斗数据＝快捷操作我方敌方"));
    QVERIFY(quick->findChild<QLabel*>(QStringLiteral("透明标签13")));
  }

  void staticPagesHoldTheirTexts() {
    Harness h;
    QVERIFY(!h.Find<QPlainTextEdit>("编辑框2"));  // read on the page's first visit
    h.window.BuildAllPages();
    auto* instructions = h.Find<QPlainTextEdit>("编辑框2");
    QVERIFY(instructions);
    QVERIFY(instructions->isReadOnly());
    QVERIFY(instructions->toPlainText().contains(QStringLiteral("QRX7A v1.2")));
    QVERIFY(instructions->toPlainText().contains(QStringLiteral("Alt+F1")));
    QVERIFY(instructions->toPlainText().contains(QStringLiteral("cap_sys_ptrace")));
    QVERIFY(h.window.pages().widget(kInstructionsPage)->isAncestorOf(instructions));
    auto* walkthrough = h.Find<QPlainTextEdit>("编辑框1");
    QVERIFY(walkthrough);
    QVERIFY(h.window.pages().widget(kWalkthroughPage)->isAncestorOf(walkthrough));
    QVERIFY(!walkthrough->toPlainText().isEmpty());
  }

  void controlTablesListTheirMembersInOrder() {
    const struct {
      ControlTable table;
      int size;
      const char* first;
      const char* last;
      int probeIndex;
      const char* probe;
    } cases[] = {
        {ControlTable::SkillIdCombos, 9, "组合框21", "组合框199", 8, "组合框28"},
        {ControlTable::SkillLevelCombos, 9, "组合框12", "组合框200", 8, "组合框19"},
        {ControlTable::SkillUseCountEdits, 9, "编辑框31", "编辑框63", 8, "编辑框38"},
        {ControlTable::SkillEnableBoxes, 9, "选择框6", "选择框151", 8, "选择框13"},
        {ControlTable::ItemParamCombos, 12, "组合框55", "组合框75", 2, "组合框59"},
        {ControlTable::ItemParamCombos, 12, "组合框55", "组合框75", 10, "组合框73"},
        {ControlTable::ItemEffectCombos, 29, "组合框76", "组合框104", 29, "组合框104"},
        {ControlTable::BattleValueBoxes, 40, "编辑框159", "编辑框198", 20, "编辑框178"},
        {ControlTable::BattleStatusBoxes, 26, "选择框52", "选择框77", 26, "选择框77"},
        {ControlTable::SpiritWheelBoxes, 14, "五灵轮选择框1", "五灵轮选择框14", 2, "五灵轮选择框2"},
        {ControlTable::TitleEdits, 67, "称号编辑框1", "称号编辑框67", 67, "称号编辑框67"},
        {ControlTable::RoleConstEdits, 24, "编辑框205", "编辑框228", 1, "编辑框205"},
    };
    for (const auto& c : cases) {
      const QStringList names = ControlTables::MemberNames(c.table);
      QCOMPARE(names.size(), c.size);
      QCOMPARE(names.first(), QString::fromUtf8(c.first));
      QCOMPARE(names.last(), QString::fromUtf8(c.last));
      QCOMPARE(names[c.probeIndex - 1], QString::fromUtf8(c.probe));
    }
    int total = 0;
    for (int t = 0; t < kControlTableCount; ++t) {
      total += ControlTables::Size(static_cast<ControlTable>(t));
    }
    QCOMPARE(total, 9 * 4 + 7 + 13 + 4 + 10 + 12 + 12 + 29 + 12 + 25 + 7 + 5 + 12 + 12 + 12 + 40 +
                        26 + 24 + 6 + 12 + 14 + 67);
  }

  void fillButtonPointsEntriesAtTheWindowsControls() {
    Harness h;
    h.window.BuildAllPages();
    ControlTables& tables = h.context.controlTables;
    QCOMPARE(tables.At(ControlTable::TitleEdits, 1), nullptr);  // no such control yet

    auto* title1 = h.Add<QLineEdit>(kTitlesPage, "称号编辑框1");
    auto* title67 = h.Add<QLineEdit>(kTitlesPage, "称号编辑框67");
    auto* skill9 = h.Add<QCheckBox>(kSkillsEquipmentPage, "选择框151");
    auto* fill = h.Find<QPushButton>("超级按钮74");
    QVERIFY(fill);
    QCOMPARE(fill->text(), QStringLiteral("注册循环组件"));
    QVERIFY(h.Find<QGroupBox>("分组框12")->isAncestorOf(fill));
    fill->click();
    QCOMPARE(tables.At(ControlTable::TitleEdits, 1), title1);
    QCOMPARE(tables.At(ControlTable::TitleEdits, 67), title67);
    QCOMPARE(tables.At(ControlTable::TitleEdits, 2), nullptr);
    QCOMPARE(tables.Get<QCheckBox>(ControlTable::SkillEnableBoxes, 9), skill9);
    QCOMPARE(tables.Get<QLineEdit>(ControlTable::SkillEnableBoxes, 9), nullptr);  // wrong kind
    QCOMPARE(tables.At(ControlTable::TitleEdits, 0), nullptr);
    QCOMPARE(tables.At(ControlTable::TitleEdits, 68), nullptr);

    fill->click();  // a second fill changes nothing
    QCOMPARE(tables.At(ControlTable::TitleEdits, 67), title67);
    delete title67;  // an entry never dangles
    QCOMPARE(tables.At(ControlTable::TitleEdits, 67), nullptr);
  }

  void pageChangeLoadsEachLazyPageOnceAndOnlyWithAGame() {
    Harness h;
    int skillLoads = 0;
    int equipmentLoads = 0;
    int roleLoads = 0;
    int titleLoads = 0;
    auto* firstSkill = h.Add<QComboBox>(kSkillsEquipmentPage, "组合框21");
    firstSkill->setEnabled(false);
    auto* roleConst = h.Add<QLineEdit>(kOtherPage, "编辑框219");
    auto* title1 = h.Add<QLineEdit>(kTitlesPage, "称号编辑框1");
    connect(h.Add<QPushButton>(kSkillsEquipmentPage, "超级按钮20"), &QPushButton::clicked, [&] {
      ++skillLoads;
      firstSkill->setEnabled(true);
    });
    connect(h.Add<QPushButton>(kSkillsEquipmentPage, "超级按钮68"), &QPushButton::clicked, [&] {
      QCOMPARE(skillLoads, equipmentLoads + 1);  // skills first, then the equipment
      ++equipmentLoads;
    });
    connect(h.Add<QPushButton>(kOtherPage, "超级按钮58"), &QPushButton::clicked, [&] {
      ++roleLoads;
      roleConst->setText(QStringLiteral("1.5"));
    });
    connect(h.Add<QPushButton>(kTitlesPage, "超级按钮15"), &QPushButton::clicked, [&] {
      ++titleLoads;
      title1->setText(QStringLiteral("3"));
    });

    QTabWidget& pages = h.window.pages();
    const auto visit = [&](int page) {
      pages.setCurrentIndex(kAttributesPage);
      pages.setCurrentIndex(page);
    };
    for (int page : {kSkillsEquipmentPage, kOtherPage, kTitlesPage}) {
      visit(page);  // no game was ever found: nothing loads
    }
    QCOMPARE(skillLoads + equipmentLoads + roleLoads + titleLoads, 0);

    h.context.session.TargetPid = 4242;
    for (int round = 0; round < 2; ++round) {
      for (int page : {kSkillsEquipmentPage, kOtherPage, kTitlesPage, kMapPage}) {
        visit(page);
      }
    }
    QCOMPARE(skillLoads, 1);
    QCOMPARE(equipmentLoads, 1);
    QCOMPARE(roleLoads, 1);
    QCOMPARE(titleLoads, 1);

    title1->clear();  // an emptied box loads again on the next visit
    visit(kTitlesPage);
    QCOMPARE(titleLoads, 2);
  }

  void windowCreationPreparesTheToolWideValues() {
    Harness h;
    QCOMPARE(h.context.session.expectedVersion, QStringLiteral("QRX7A v1.2"));
    QCOMPARE(h.context.session.PartyStride, 0x5f4u);
    QCOMPARE(h.context.session.BattleUnitStride, 0x410u);
    QCOMPARE(h.context.session.ItemWalkCursor, 0);
    QCOMPARE(h.context.session.SkillElementMode, 0);
  }

  void windowCreationPreparesTheFeaturePagesControls() {
    test::FakePlatform fakes;
    AppContext context(fakes.Create());
    // Stand-ins for the groups the feature areas build, with the controls the window's
    // creation steps touch.
    const FeatureGroup groups[] = {
        {"分组框2",
         [](AppContext&, QWidget* parent) {
           auto* group = new QGroupBox(parent);
           for (const char* name : {"组合框20", "组合框21", "组合框190"}) {
             auto* combo = new QComboBox(group);
             combo->setObjectName(QString::fromUtf8(name));
             combo->addItem(QStringLiteral("placeholder"));  // catalogue rows replace it
             combo->setCurrentIndex(-1);
           }
           for (const QString& name : ControlTables::MemberNames(ControlTable::SkillEnableBoxes)) {
             auto* box = new QCheckBox(QStringLiteral("特技"), group);
             box->setObjectName(name);
           }
           return group;
         }},
        {"分组框6",
         [](AppContext&, QWidget* parent) {
           auto* group = new QGroupBox(parent);
           auto* member = new QComboBox(group);
           member->setObjectName(QStringLiteral("组合框1"));
           member->addItems({QStringLiteral("沐川"), QStringLiteral("苏棠")});
           member->setCurrentIndex(1);
           return group;
         }},
    };
    MainWindow window(context, groups);
    const auto combo = [&](const char* name) {
      return window.findChild<QComboBox*>(QString::fromUtf8(name));
    };
    // Only the first page is made with the window, shown or not.
    QCOMPARE(combo("组合框1")->currentIndex(), 0);
    window.resize(1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int page = 1; page < kPageCount; ++page) {
      QVERIFY(!window.isPageBuilt(page));
    }
    QVERIFY(!combo("组合框20"));
    QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("超级按钮74")));

    // The player opens the skills page: its groups are made, prepared, and shown with it.
    window.pages().setCurrentIndex(kSkillsEquipmentPage);
    QVERIFY(window.isPageBuilt(kSkillsEquipmentPage));
    QVERIFY(!window.isPageBuilt(kMapPage));
    QVERIFY(combo("组合框20")->isVisible());
    QCOMPARE(combo("组合框20")->currentIndex(), 0);
    QCOMPARE(combo("组合框21")->count(), 160);  // skills filled from the catalogue
    QCOMPARE(combo("组合框190")->count(), 502);
    // Catalogue choosers show nothing until the game's value is shown.
    QCOMPARE(combo("组合框21")->currentIndex(), -1);
    QCOMPARE(combo("组合框190")->currentIndex(), -1);
    const auto skillBox = [&](int entry) {
      return context.controlTables.Get<QCheckBox>(ControlTable::SkillEnableBoxes, entry);
    };
    QVERIFY(skillBox(1));
    QCOMPARE(skillBox(1)->text(), QStringLiteral("第1技能"));
    QCOMPARE(skillBox(8)->text(), QStringLiteral("第8技能"));
    QCOMPARE(skillBox(9)->text(), QStringLiteral("特技"));  // the ninth keeps its caption
    QCOMPARE(window.findChild<QGroupBox*>(QStringLiteral("分组框2"))->title(),
             QStringLiteral("人物技能装备修改"));

    // The titles page brings the button that fills the control tables again.
    window.pages().setCurrentIndex(kTitlesPage);
    QVERIFY(window.findChild<QPushButton*>(QStringLiteral("超级按钮74"))->isVisible());
  }

  void windowFitsA1280By800Screen() {
    Harness h;
    h.window.BuildAllPages();
    const QSize hint = h.window.minimumSizeHint();
    QVERIFY2(hint.width() <= 1280 && hint.height() <= 800,
             qPrintable(QStringLiteral("%1x%2").arg(hint.width()).arg(hint.height())));
  }
};

}  // namespace vellmora

QTEST_MAIN(vellmora::WindowFrameTest)
#include "WindowFrameTest.moc"
