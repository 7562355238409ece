#include "hotkeys/HotkeyEngine.h"

namespace vellmora {

void HotkeyEngine::UnregisterHotkey(int32_t id) {
  for (HotkeyRecord& record : records_) {
    if (id == 0 || record.id == id) {
      record.id = 0;
      record.down = false;
    }
  }
}

}  // namespace vellmora
