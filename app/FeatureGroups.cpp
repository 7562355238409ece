#include "app/FeatureGroups.h"

namespace vellmora {

std::span<const FeatureGroup> FeatureGroups() {
  // Each feature area adds its groups here as it arrives.
  return {};
}

}  // namespace vellmora
