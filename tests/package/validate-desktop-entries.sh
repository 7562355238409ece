#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# desktop-file-validate on each desktop entry. Errors and warnings fail; hints are printed and
# pass (the modifier's entry is in two main categories, Game and Utility, on purpose, which
# desktop-file-validate mentions as a hint). Usage: validate-desktop-entries.sh ENTRY...
set -uo pipefail
failures=0
for entry in "$@"; do
  output="$(desktop-file-validate "$entry" 2>&1)"
  status=$?
  [[ -n "$output" ]] && echo "$output"
  if ((status != 0)) || grep -Eq ': (error|warning): ' <<<"$output"; then
    echo "FAIL: $entry" >&2
    failures=$((failures + 1))
  fi
done
((failures == 0))
