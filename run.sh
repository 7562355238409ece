#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and running need (not the test toolchain), builds the programs (not
# the tests) and starts the modifier.
#
# With a display, the game stand-in is started beside it only when no window of the game is
# there already, so a player whose game runs gets the modifier alone; `--standin` starts the
# stand-in always. Without a display both run on a private Xvfb: the script waits until the
# modifier has attached, saves screenshots under build/screens/, stops both and exits 0.
# Usage: ./run.sh [--standin]
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
source "$VELLMORA_ROOT/scripts/game-window.sh"

always_standin=0
for argument in "$@"; do
  case "$argument" in
    --standin) always_standin=1 ;;
    -h | --help)
      # The comment at the top.
      awk 'NR > 1 && !/^#/ { exit } NR > 1 && !/SPDX/ { sub(/^# ?/, ""); print }' "$0"
      exit 0
      ;;
    *)
      echo "run.sh: unknown argument '$argument' (try --help)" >&2
      exit 1
      ;;
  esac
done

vellmora_install_package_list "${VELLMORA_RUN_PACKAGES[@]}"
VELLMORA_BUILD_TESTS=OFF vellmora_build all

SIM="$VELLMORA_BUILD/vellmora-sim"
MODIFIER="$VELLMORA_BUILD/vellmora-modifier"

if [[ -n "${DISPLAY:-}" ]]; then
  if ((always_standin)); then
    echo "Starting the game stand-in (--standin)."
  else
    status=0
    vellmora_game_window_present || status=$?
    case "$status" in
      0)
        echo "The game's window is open: starting the modifier alone (./run.sh --standin adds the stand-in)."
        exec "$MODIFIER"
        ;;
      1) echo "No game window on $DISPLAY: starting the game stand-in beside the modifier." ;;
      *)
        echo "run.sh: cannot ask the display $DISPLAY for its windows (xwininfo)" >&2
        exit 1
        ;;
    esac
  fi
  "$SIM" >/dev/null &
  sim_pid=$!
  # Closing the modifier also ends the stand-in it was started with.
  trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
  "$MODIFIER"
  exit 0
fi

exec "$VELLMORA_ROOT/scripts/headless-smoke.sh"
