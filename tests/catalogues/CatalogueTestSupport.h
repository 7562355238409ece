// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <ostream>
#include <string>

#include "data/catalogues/CatalogueLayout.h"

// Failure messages show catalogue lines as escaped bytes.
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
  *out << '"' << bytes.toPercentEncoding(" ").constData() << '"';
}

inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace vellmora {

// The GBK bytes of a UTF-8 literal, to write catalogue lines the way the game's texts
// store them.
inline QByteArray Gbk(const char* utf8) {
  QStringEncoder encoder("GBK");
  return encoder.encode(QString::fromUtf8(utf8));
}

// The catalogue's name in test names and failure messages.
inline std::string CatalogueLabel(Catalogue which) {
  constexpr const char* kLabels[] = {"Items",     "ItemParams",  "Skills", "SkillParams", "Enemies",
                                     "MainStory", "SideStories", "Places", "Compendium"};
  static_assert(std::size(kLabels) == kCatalogueCount);
  return kLabels[CatalogueIndex(which)];
}

inline void PrintTo(Catalogue which, std::ostream* out) {
  *out << CatalogueLabel(which);
}

}  // namespace vellmora
