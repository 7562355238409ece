// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <span>

namespace vellmora {

class AppContext;

// Builds one page group with its controls and behaviour.
using GroupFactory = QGroupBox* (*)(AppContext& context, QWidget* parent);

struct FeatureGroup {
  const char* objectName;
  GroupFactory create;
};

// The groups the feature areas provide; a page group without one stays an empty frame.
std::span<const FeatureGroup> FeatureGroups();

}  // namespace vellmora
