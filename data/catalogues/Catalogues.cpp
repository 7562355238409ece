// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/catalogues/Catalogues.h"

#include <QFile>

#include "text/Gbk.h"

namespace vellmora {

namespace {

Catalogues::Texts BuiltInTexts() {
  Catalogues::Texts texts;
  for (Catalogue which : kAllCatalogues) {
    texts[CatalogueIndex(which)] = CatalogueText(which);
  }
  return texts;
}

}  // namespace

QByteArray CatalogueText(Catalogue which) {
  QFile file(QString::fromLatin1(kCatalogueResourceFolder) +
             QString::fromLatin1(LayoutOf(which).fileName));
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return file.readAll();
}

Catalogues::Catalogues() : Catalogues(BuiltInTexts()) {}

Catalogues::Catalogues(const Texts& texts) {
  for (const CatalogueLayout& layout : kCatalogueLayouts) {
    Table& table = tables_[CatalogueIndex(layout.catalogue)];
    table.lines = SplitCatalogue(texts[CatalogueIndex(layout.catalogue)], layout.rowLimit);
    table.ids.reserve(table.lines.size());
    table.names.reserve(table.lines.size());
    for (const QByteArray& line : table.lines) {
      table.ids.append(layout.id.present() ? CatalogueId(line, layout.id.first, layout.id.last)
                                           : 0);
      table.names.append(gbk::Decode(
          CatalogueField(line, layout.name.first, layout.name.last, layout.nameTrimmed)));
    }
  }
}

const QList<QByteArray>& Catalogues::CatalogueLines(Catalogue which) const {
  return TableOf(which).lines;
}

int Catalogues::RowCount(Catalogue which) const {
  return static_cast<int>(TableOf(which).lines.size());
}

const QList<int>& Catalogues::Ids(Catalogue which) const {
  return TableOf(which).ids;
}

const QStringList& Catalogues::Names(Catalogue which) const {
  return TableOf(which).names;
}

int Catalogues::Id(Catalogue which, int row) const {
  const QList<int>& ids = TableOf(which).ids;
  return row >= 0 && row < ids.size() ? ids[row] : 0;
}

QString Catalogues::Name(Catalogue which, int row) const {
  const QStringList& names = TableOf(which).names;
  return row >= 0 && row < names.size() ? names[row] : QString();
}

int Catalogues::RowOfId(Catalogue which, int id) const {
  return static_cast<int>(TableOf(which).ids.indexOf(id));
}

}  // namespace vellmora
