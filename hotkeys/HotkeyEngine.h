#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace vellmora {

// One global key combination and the control whose click it runs.
struct HotkeyRecord {
  int32_t id = 0;   // 1000000 + position in the list (from 1); 0 while switched off
  QString control;  // objectName of the control the press clicks
  int32_t key = 0;
  int32_t modifiers = 0;  // Alt 1, Ctrl 2, Shift 4, left Windows key 8
  int32_t secondKey = 0;
  bool down = false;
};

// The hotkeys, live only while the game is in front. Records are never removed,
// only switched off (id 0) and on again.
class HotkeyEngine {
 public:
  static constexpr int32_t kFirstId = 1000001;

  // Switches off the record with this id; id 0 switches off every record.
  void UnregisterHotkey(int32_t id);

  const std::vector<HotkeyRecord>& records() const { return records_; }

 protected:
  std::vector<HotkeyRecord> records_;
};

}  // namespace vellmora
