// SPDX-License-Identifier: GPL-3.0-or-later
// Before any game was attached, the buttons and lists that work on the game's arrays, its
// story and its tables change nothing and report nothing; the table reloads show empty rows.

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include "app/PageLayout.h"
#include "program/MainWindow.h"
#include "tests/fixtures/FakePlatform.h"
#include "tests/fixtures/WholeWindow.h"

namespace vellmora {

class WithoutAGameTest : public QObject {
  Q_OBJECT

 private:
  struct Harness {
    test::FakePlatform fakes;
    AppContext context{fakes.Create()};
    test::WholeWindow window{context};

    Harness() {
      emit window.attachTimer().ticked();  // no game window: waiting
      window.resize(1280, 800);
      window.show();
      for (int page = kItemParamsPage; page <= kComboParamsPage; ++page) {
        window.pages().setCurrentIndex(page);
      }
      fakes.memory->ClearTransfers();
    }
    template <typename T>
    T* Find(const char* name) {
      T* control = window.findChild<T*>(QString::fromUtf8(name));
      Q_ASSERT_X(control, "Find", name);
      return control;
    }
    int Writes() const { return fakes.memory->WriteCount(); }
  };

 private slots:
  void arraysAndStoryWriteNothing() {
    Harness h;
    QCOMPARE(h.context.session.TargetPid, 0);
    h.Find<QAbstractButton>("超级按钮31")->click();  // 物品添加
    h.Find<QAbstractButton>("超级按钮65")->click();  // 降妖谱
    h.Find<QListWidget>("选择列表框1")->setCurrentRow(3);
    h.Find<QAbstractButton>("超级按钮66")->click();
    h.Find<QListWidget>("选择列表框2")->setCurrentRow(0);
    auto* stage = h.Find<QComboBox>("组合框189");
    emit stage->activated(1);
    auto* places = h.Find<QListWidget>("选择列表框3");
    places->setCurrentRow(2);
    emit h.Find<QComboBox>("组合框196")->activated(4);
    QCOMPARE(h.Writes(), 0);
    QCOMPARE(h.fakes.memory->transfers().size(), size_t{0});
    QCOMPARE(stage->count(), 0);
    QCOMPARE(h.Find<QComboBox>("组合框196")->currentIndex(), -1);
  }

  void tablePagesLoadAndReloadEmptyRows() {
    Harness h;
    for (const auto& [list, row] : {std::pair{"超级列表框3", 4}, std::pair{"超级列表框5", 6},
                                    std::pair{"超级列表框2", 8}, std::pair{"超级列表框6", 2}}) {
      QTreeWidget* tree = h.Find<QTreeWidget>(list);
      tree->setCurrentItem(tree->topLevelItem(row));
    }
    const struct {
      const char* button;
      const char* list;
      int rows;
    } reloads[] = {{"超级按钮52", "超级列表框5", 159},
                   {"超级按钮50", "超级列表框2", 131},
                   {"超级按钮54", "超级列表框6", 10}};
    for (const auto& reload : reloads) {
      h.Find<QAbstractButton>(reload.button)->click();
      QTreeWidget* tree = h.Find<QTreeWidget>(reload.list);
      QCOMPARE(tree->topLevelItemCount(), reload.rows);
      for (int row = 0; row < reload.rows; ++row) {
        QVERIFY2(tree->topLevelItem(row)->text(0).isEmpty(), reload.list);
      }
    }
    // Loading a row shows what it read and never writes it back, with or without a game.
    QCOMPARE(h.Writes(), 0);
  }
};

}  // namespace vellmora

QTEST_MAIN(vellmora::WithoutAGameTest)
#include "WithoutAGameTest.moc"
