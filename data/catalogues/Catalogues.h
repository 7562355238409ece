// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "data/catalogues/CatalogueLayout.h"
#include "data/catalogues/CatalogueText.h"

namespace vellmora {

// The text of one catalogue as the program carries it (built in as a Qt resource).
QByteArray CatalogueText(Catalogue which);

// The nine catalogues, split and cut once: each keeps its lines (row r is line r) and
// every row's id and decoded name, ready for filling lists and for turning ids read
// from the game into names. Built once at start-up and handed to whoever needs it;
// read-only afterwards.
class Catalogues {
 public:
  using Texts = std::array<QByteArray, kCatalogueCount>;

  // The catalogues built into the program.
  Catalogues();
  // Catalogues from other texts, one per catalogue in the order of kAllCatalogues.
  explicit Catalogues(const Texts& texts);

  // The kept lines, at most the catalogue's row limit.
  const QList<QByteArray>& CatalogueLines(Catalogue which) const;
  int RowCount(Catalogue which) const;

  // Per row, in row order: the id columns as a number (0 where the rows have no id) and
  // the name columns decoded from GBK, trimmed or not as the layout says.
  const QList<int>& Ids(Catalogue which) const;
  const QStringList& Names(Catalogue which) const;

  // One row's id and name; a row outside the catalogue gives 0 and an empty name.
  int Id(Catalogue which, int row) const;
  QString Name(Catalogue which, int row) const;

  // The first row whose id is `id`, or -1.
  int RowOfId(Catalogue which, int id) const;

 private:
  struct Table {
    QList<QByteArray> lines;
    QList<int> ids;
    QStringList names;
  };

  const Table& TableOf(Catalogue which) const { return tables_[CatalogueIndex(which)]; }

  std::array<Table, kCatalogueCount> tables_;
};

}  // namespace vellmora
