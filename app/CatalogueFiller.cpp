// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CatalogueFiller.h"

#include "app/CatalogueCombo.h"

#include <QComboBox>
#include <QHash>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTreeWidget>

#include "app/FormNames.h"
#include "data/catalogues/Catalogues.h"

namespace vellmora {

namespace {

constexpr int kItemValueRole = Qt::UserRole;

// Combo boxes report a size from a fixed text length instead of measuring every entry:
// with hundreds of combo boxes of hundreds of rows that is most of the start-up time.
constexpr int kComboContentsLength = CatalogueCombo::kContentsLength;

struct Row {
  QString name;
  int value;
};

QStringList NumberedNames(const char* prefix, std::initializer_list<std::pair<int, int>> runs) {
  QStringList names;
  for (const auto& [first, last] : runs) {
    for (int n = first; n <= last; ++n) {
      names << FormName(prefix, n);
    }
  }
  return names;
}

std::vector<Row> CatalogueRows(const Catalogues& catalogues, Catalogue which, int rowCount,
                               bool valuesAreIds = true) {
  std::vector<Row> rows;
  rows.reserve(rowCount);
  for (int row = 0; row < rowCount; ++row) {
    rows.push_back({catalogues.Name(which, row), valuesAreIds ? catalogues.Id(which, row) : 0});
  }
  return rows;
}

// One list of rows into one control, whatever kind of list the page made it.
void AppendRows(QWidget* control, const std::vector<Row>& rows) {
  if (auto* list = qobject_cast<QListWidget*>(control)) {
    for (const Row& row : rows) {
      auto* item = new QListWidgetItem(row.name, list);
      item->setData(kItemValueRole, row.value);
      if (list->objectName().startsWith(QStringLiteral("选择列表框"))) {  // a check list
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
      }
    }
  } else if (auto* tree = qobject_cast<QTreeWidget*>(control)) {
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const Row& row : rows) {
      auto* item = new QTreeWidgetItem({row.name});
      item->setData(0, kItemValueRole, row.value);
      items << item;
    }
    tree->addTopLevelItems(items);
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    const QSignalBlocker blocker(combo);
    for (const Row& row : rows) {
      combo->addItem(row.name, row.value);
    }
    combo->setCurrentIndex(-1);
  }
}

// The same rows shown by several combo boxes: one model for all of them.
void ShareRows(const QHash<QString, QWidget*>& controls, QWidget& owner,
               const QStringList& comboNames, const std::vector<Row>& rows) {
  QStandardItemModel* model = nullptr;
  for (const QString& name : comboNames) {
    auto* combo = qobject_cast<QComboBox*>(controls.value(name, nullptr));
    if (!combo) {
      continue;
    }
    if (!model) {
      model = new QStandardItemModel(&owner);
      QList<QStandardItem*> items;
      items.reserve(static_cast<qsizetype>(rows.size()));
      for (const Row& row : rows) {
        auto* item = new QStandardItem(row.name);
        item->setData(row.value, kItemValueRole);
        item->setEditable(false);
        items << item;
      }
      model->appendColumn(items);
    }
    if (!dynamic_cast<CatalogueCombo*>(combo)) {  // a catalogue box sizes itself so already
      combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      combo->setMinimumContentsLength(kComboContentsLength);
    }
    const QSignalBlocker blocker(combo);
    combo->setModel(model);
    combo->setCurrentIndex(-1);  // a model of rows chooses its first one
  }
}

}  // namespace

CatalogueFiller::CatalogueFiller(const Catalogues& catalogues, QWidget& window)
    : catalogues_(catalogues), window_(window), controls_(ControlsByName(window)) {}

void CatalogueFiller::FillListsAndChoosers() {
  AppendRows(Find(QStringLiteral("选择列表框3")),
             CatalogueRows(catalogues_, Catalogue::Places, 15, /*valuesAreIds=*/false));
  AppendRows(Find(QStringLiteral("选择列表框1")),
             CatalogueRows(catalogues_, Catalogue::MainStory, 154));
  AppendRows(Find(QStringLiteral("选择列表框2")),
             CatalogueRows(catalogues_, Catalogue::SideStories, 24));
  AppendRows(Find(QStringLiteral("超级列表框5")),
             CatalogueRows(catalogues_, Catalogue::SkillParams, 160));

  ShareRows(
      controls_, window_,
      NumberedNames("组合框", {{2, 6}, {42, 43}, {45, 45}, {190, 195}, {197, 197}, {205, 205}}),
      CatalogueRows(catalogues_, Catalogue::Items, 502));

  const std::vector<Row> itemsWithoutNone = CatalogueRows(catalogues_, Catalogue::Items, 501);
  AppendRows(Find(QStringLiteral("超级列表框1")), itemsWithoutNone);
  AppendRows(Find(QStringLiteral("超级列表框3")), itemsWithoutNone);
  ShareRows(controls_, window_, {QStringLiteral("组合框56")},
            CatalogueRows(catalogues_, Catalogue::ItemParams, 501));

  ShareRows(
      controls_, window_,
      NumberedNames("组合框", {{21, 28}, {199, 199}, {34, 37}, {44, 44}, {147, 153}, {175, 175}}),
      CatalogueRows(catalogues_, Catalogue::Skills, 160));
}

void CatalogueFiller::FillEnemyChoosers() {
  const std::vector<Row> enemies = CatalogueRows(catalogues_, Catalogue::Enemies, 131);
  AppendRows(Find(QStringLiteral("超级列表框2")), enemies);
  ShareRows(controls_, window_, {QStringLiteral("组合框47")}, enemies);

  std::vector<Row> spellKinds;
  for (int n = 0; n <= 28; ++n) {
    spellKinds.push_back({QStringLiteral("第%1种").arg(n), 900 + n});
  }
  ShareRows(controls_, window_, {QStringLiteral("组合框46")}, spellKinds);
}

bool SelectItemValue(QComboBox& combo, int value) {
  for (int index = 0; index < combo.count(); ++index) {
    if (ComboItemValue(combo, index) == value) {
      const QSignalBlocker blocker(combo);
      combo.setCurrentIndex(index);
      return true;
    }
  }
  return false;
}

int ComboItemValue(const QComboBox& combo, int index) {
  if (index < 0 || index >= combo.count()) {
    return -1;
  }
  return combo.itemData(index, kItemValueRole).toInt();
}

}  // namespace vellmora
