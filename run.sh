#!/usr/bin/env bash
# Sets up, builds and starts the game stand-in and the modifier beside it.
# Without a display both run on a private Xvfb: the script waits until the modifier has
# attached, saves screenshots under build/screens/, stops both and exits 0.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
vellmora_install_packages
vellmora_build

SIM="$VELLMORA_BUILD/vellmora-sim"
MODIFIER="$VELLMORA_BUILD/vellmora-modifier"

if [[ -n "${DISPLAY:-}" ]]; then
  "$SIM" >/dev/null &
  sim_pid=$!
  # Closing the modifier also ends the stand-in it was started with.
  trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
  "$MODIFIER"
  exit 0
fi

exec "$VELLMORA_ROOT/scripts/headless-smoke.sh"
