#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Wine tests' prefix, one for the whole run (a ctest fixture):
#   wine-prefix.sh make PREFIX   makes it anew with Wine's own wineboot (64-bit, as players have)
#   wine-prefix.sh end PREFIX    ends its Wine server and the helpers that outlive the games
# Exits 77 (skipped) when Wine is not installed; fails with Wine's own message when it cannot run.
set -uo pipefail
action=$1
prefix=$2
loader=/usr/lib/wine/wine64
[[ -x $loader ]] || loader=$(command -v wine64 || command -v wine || true)
if [[ -z $loader ]] || ! command -v wineserver >/dev/null; then
  echo "Wine is not installed (Debian: wine, wine64, wine32): the Wine tests do not run"
  exit 77
fi
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case $action in
  make)
    # A server of the last run's prefix outlives its removal and still names its path: end it
    # first, or the modifier takes the new prefix for one in use.
    if [[ -d $prefix ]]; then
      timeout 30 wineserver -k 2>/dev/null
      timeout 60 wineserver -w 2>/dev/null
    fi
    rm -rf "$prefix"
    mkdir -p "$(dirname "$prefix")"
    # No window is needed to make a prefix; a display that is gone must not stop it.
    output=$(DISPLAY= timeout 150 "$loader" wineboot -i 2>&1)
    status=$?
    timeout 60 wineserver -w
    if [[ $status -ne 0 || ! -f $prefix/system.reg ]]; then
      echo "Wine could not make the prefix $prefix (status $status):"
      echo "$output"
      exit 1
    fi
    echo "prefix made by $loader: $prefix"
    ;;
  end)
    timeout 30 wineserver -k 2>/dev/null
    timeout 30 wineserver -w 2>/dev/null
    exit 0
    ;;
  *)
    echo "usage: $0 make|end PREFIX" >&2
    exit 2
    ;;
esac
