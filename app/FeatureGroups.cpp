#include "app/FeatureGroups.h"

namespace vellmora {

std::span<const FeatureGroup> FeatureGroups() {
  // Each feature area adds its page groups here: {objectName, factory}.
  static constexpr FeatureGroup kGroups[] = {
      {"", nullptr},  // placeholder so the list is never empty
  };
  return std::span(kGroups).subspan(1);
}

}  // namespace vellmora
