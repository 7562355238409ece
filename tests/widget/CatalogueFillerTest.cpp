// SPDX-License-Identifier: GPL-3.0-or-later
#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>
#include <QtTest>

#include "app/CatalogueFiller.h"
#include "data/catalogues/Catalogues.h"

namespace vellmora {

// The shipped catalogues going into the controls the feature pages create.
class CatalogueFillerTest : public QObject {
  Q_OBJECT

  struct Window {
    QWidget root;
    template <typename T>
    T* Add(const QString& name) {
      auto* control = new T(&root);
      control->setObjectName(name);
      return control;
    }
  };

  const Catalogues catalogues_;

 private slots:
  void choosingByItemValueKeepsTheBoxForAnUnknownId() {
    Window w;
    auto* equipment = w.Add<QComboBox>(QStringLiteral("组合框190"));
    auto* enemy = w.Add<QComboBox>(QStringLiteral("组合框47"));
    CatalogueFiller filler(catalogues_, w.root);
    filler.FillListsAndChoosers();
    filler.FillEnemyChoosers();
    QCOMPARE(enemy->currentIndex(), -1);

    int fired = 0;
    connect(equipment, &QComboBox::currentIndexChanged, this, [&] { ++fired; });
    const int id = catalogues_.Id(Catalogue::Items, 40);
    QVERIFY(SelectItemValue(*equipment, id));
    QCOMPARE(equipment->currentIndex(), 40);
    QVERIFY(!SelectItemValue(*equipment, 987654));
    QCOMPARE(equipment->currentIndex(), 40);
    QCOMPARE(fired, 0);  // showing the game's value fires nothing
  }

  void itemChoosersShareOneModelOfAllRows() {
    Window w;
    auto* mapItem = w.Add<QComboBox>(QStringLiteral("组合框2"));
    auto* equipment = w.Add<QComboBox>(QStringLiteral("组合框190"));
    auto* editorItem = w.Add<QComboBox>(QStringLiteral("组合框205"));
    auto* inventoryList = w.Add<QTreeWidget>(QStringLiteral("超级列表框1"));
    auto* paramModels = w.Add<QComboBox>(QStringLiteral("组合框56"));
    CatalogueFiller(catalogues_, w.root).FillListsAndChoosers();

    QCOMPARE(mapItem->count(), 502);
    QCOMPARE(mapItem->model(), equipment->model());
    QCOMPARE(mapItem->model(), editorItem->model());
    QCOMPARE(mapItem->itemText(501), QStringLiteral("无"));
    QCOMPARE(ComboItemValue(*mapItem, 501), 0);
    QCOMPARE(ComboItemValue(*mapItem, 502), -1);  // past the last entry
    QCOMPARE(ComboItemValue(*mapItem, -1), -1);
    for (int row : {0, 17, 500}) {
      QCOMPARE(mapItem->itemText(row), catalogues_.Name(Catalogue::Items, row));
      QCOMPARE(ComboItemValue(*equipment, row), catalogues_.Id(Catalogue::Items, row));
    }
    // Nothing is chosen until the game's value is shown; each chooser keeps its own choice
    // although they share the rows.
    QCOMPARE(mapItem->currentIndex(), -1);
    QCOMPARE(mapItem->currentText(), QString());
    QCOMPARE(ComboItemValue(*mapItem, mapItem->currentIndex()), -1);
    equipment->setCurrentIndex(3);
    QCOMPARE(mapItem->currentIndex(), -1);

    QCOMPARE(inventoryList->topLevelItemCount(), 501);  // without the empty item
    QCOMPARE(inventoryList->topLevelItem(500)->text(0), catalogues_.Name(Catalogue::Items, 500));
    QCOMPARE(inventoryList->topLevelItem(500)->data(0, Qt::UserRole).toInt(),
             catalogues_.Id(Catalogue::Items, 500));

    QCOMPARE(paramModels->count(), 501);
    QVERIFY(paramModels->model() != mapItem->model());
    QCOMPARE(ComboItemValue(*paramModels, 7), catalogues_.Id(Catalogue::ItemParams, 7));
    QCOMPARE(paramModels->itemText(7), mapItem->itemText(7));
  }

  void skillChoosersAndLists() {
    Window w;
    QList<QComboBox*> skillCombos;
    for (const char* name :
         {"组合框21", "组合框199", "组合框34", "组合框44", "组合框147", "组合框175"}) {
      skillCombos << w.Add<QComboBox>(QString::fromUtf8(name));
    }
    auto* skillList = w.Add<QTreeWidget>(QStringLiteral("超级列表框5"));
    CatalogueFiller(catalogues_, w.root).FillListsAndChoosers();
    for (QComboBox* combo : skillCombos) {
      QCOMPARE(combo->count(), 160);
      QCOMPARE(combo->model(), skillCombos.first()->model());
    }
    QCOMPARE(skillCombos.first()->itemText(159), QStringLiteral("无"));
    QCOMPARE(skillList->topLevelItemCount(), 160);
    QCOMPARE(skillList->topLevelItem(3)->data(0, Qt::UserRole).toInt(),
             catalogues_.Id(Catalogue::SkillParams, 3));
  }

  void storyAndPlaceCheckLists() {
    Window w;
    auto* mainStory = w.Add<QListWidget>(QStringLiteral("选择列表框1"));
    auto* sideStories = w.Add<QListWidget>(QStringLiteral("选择列表框2"));
    auto* places = w.Add<QListWidget>(QStringLiteral("选择列表框3"));
    CatalogueFiller(catalogues_, w.root).FillListsAndChoosers();
    QCOMPARE(mainStory->count(), 154);
    QCOMPARE(sideStories->count(), 24);
    QCOMPARE(places->count(), 15);
    QCOMPARE(mainStory->item(9)->data(Qt::UserRole).toInt(),
             catalogues_.Id(Catalogue::MainStory, 9));
    QCOMPARE(sideStories->item(2)->data(Qt::UserRole).toInt(),
             catalogues_.Id(Catalogue::SideStories, 2));
    for (int row = 0; row < 15; ++row) {
      QCOMPARE(places->item(row)->data(Qt::UserRole).toInt(), 0);
      QCOMPARE(places->item(row)->text(), catalogues_.Name(Catalogue::Places, row));
    }
    QVERIFY(places->item(0)->text().endsWith(QLatin1Char(' ')) ||
            places->item(1)->text().endsWith(QLatin1Char(' ')));  // padding kept
    QVERIFY(mainStory->item(0)->flags() & Qt::ItemIsUserCheckable);
  }

  void enemyChoosersComeWithTheSpellKinds() {
    Window w;
    auto* enemyList = w.Add<QTreeWidget>(QStringLiteral("超级列表框2"));
    auto* enemyCombo = w.Add<QComboBox>(QStringLiteral("组合框47"));
    auto* spellKinds = w.Add<QComboBox>(QStringLiteral("组合框46"));
    CatalogueFiller filler(catalogues_, w.root);
    filler.FillListsAndChoosers();
    QCOMPARE(enemyList->topLevelItemCount(), 0);  // the enemy lists come later
    filler.FillEnemyChoosers();
    QCOMPARE(enemyList->topLevelItemCount(), 131);
    QCOMPARE(enemyCombo->count(), 131);
    QCOMPARE(ComboItemValue(*enemyCombo, 130), catalogues_.Id(Catalogue::Enemies, 130));
    QCOMPARE(spellKinds->count(), 29);
    QCOMPARE(spellKinds->itemText(0), QStringLiteral("第0种"));
    QCOMPARE(spellKinds->itemText(28), QStringLiteral("第28种"));
    QCOMPARE(ComboItemValue(*spellKinds, 28), 928);
  }

  void missingControlsArePassedOver() {
    Window w;
    auto* lone = w.Add<QComboBox>(QStringLiteral("组合框6"));
    CatalogueFiller filler(catalogues_, w.root);
    filler.FillListsAndChoosers();
    filler.FillEnemyChoosers();
    QCOMPARE(lone->count(), 502);
  }
};

}  // namespace vellmora

QTEST_MAIN(vellmora::CatalogueFillerTest)
#include "CatalogueFillerTest.moc"
