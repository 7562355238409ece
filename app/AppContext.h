#pragma once

namespace vellmora {

struct Platform;
struct Session;
class HotkeyEngine;
class TargetMemory;
class WindowDiscovery;

// The services and shared state every page of the window is handed.
struct AppContext {
  Platform& platform;
  TargetMemory& memory;
  WindowDiscovery& discovery;
  Session& session;
  HotkeyEngine& hotkeys;
};

}  // namespace vellmora
