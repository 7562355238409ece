#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# One tick of the hotkey poll of the Windows build under Wine, reading the table's keys and
# reading all 255 (docs/PERFORMANCE.md, "Hotkeys"), with the Wine server's CPU per tick.
#   bench/hotkeys/windows_poll_tick.sh BUILD_DIR WINDOWS_BUILD_DIR [options of the program]
# Runs in the Wine tests' prefix of BUILD_DIR (ctest --test-dir BUILD_DIR -R '^wine.prefix$'),
# whose server it keeps running while it measures, on an Xvfb display of its own.
set -eu
build=${1:?usage: windows_poll_tick.sh BUILD_DIR WINDOWS_BUILD_DIR [options]}
windows_build=${2:?usage: windows_poll_tick.sh BUILD_DIR WINDOWS_BUILD_DIR [options]}
shift 2
program="$windows_build/bench/windows/vellmora_windows_poll_tick_bench.exe"
[ -f "$program" ] || { echo "no $program: build the Windows build's bench" >&2; exit 1; }
export WINEPREFIX="$(cd "$build" && pwd)/tests/wine/prefix" WINEDEBUG=-all
[ -d "$WINEPREFIX" ] || { echo "no prefix $WINEPREFIX: run ctest -R '^wine.prefix\$'" >&2; exit 1; }
# A server of its own for the run, ended at the end.
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
# The prefix's server: the wineserver whose environment names this prefix.
server=
for entry in /proc/[0-9]*; do
  case $(readlink "$entry/exe" 2>/dev/null) in
    *wineserver*)
      if tr '\0' '\n' <"$entry/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
        server=${entry#/proc/}
      fi
      ;;
  esac
done
[ -n "$server" ] || { echo "no Wine server of $WINEPREFIX" >&2; exit 1; }
echo "Wine server $server, load $(cut -d' ' -f1-3 /proc/loadavg)"
xvfb-run -a -s "-ac -screen 0 1280x1024x24 -nolisten tcp" \
  /usr/lib/wine/wine64 "$program" --server-pid "$server" "$@"
