#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the hotkey benchmark on a private Xvfb display.
#   bench/hotkeys/run_hotkey_bench.sh [build/bench/hotkeys/vellmora_hotkey_bench] [options]
# Options: --presses N (300) --idle-seconds N (10) --poll-calls N (2000).
set -eu
binary=${1:-build/bench/hotkeys/vellmora_hotkey_bench}
[ $# -gt 0 ] && shift
exec xvfb-run -a -s "-ac -screen 0 1280x1024x24" "$binary" "$@"
