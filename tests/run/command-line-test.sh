#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A program's command line (the modifier's, the stand-in's): --help and --version answer
# without a display and exit (with Qt's X11 backend and no DISPLAY, opening the window would
# abort the program), a wrong argument is refused, and the manual page lists exactly the
# options --help lists.
# Usage: command-line-test.sh PROGRAM MANUAL_PAGE VERSION
set -uo pipefail
program="$1"
manual_page="$2"
version="$3"
name="$(basename "$program")"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# No display of any kind: only the X11 backend, and no server to reach.
run() {
  env -i PATH=/usr/bin:/bin HOME="$work" QT_QPA_PLATFORM=xcb "$program" "$@" \
    >"$work/out" 2>"$work/err"
}

# arguments | exit status | first line of standard output | text standard error holds
cases=(
  "--help|0|Usage: $name [options]|"
  "-h|0|Usage: $name [options]|"
  "--version|0|$name $version|"
  "-v|0|$name $version|"
  "--version --help|0|Usage: $name [options]|"
  "--no-such-option|1||Unknown option 'no-such-option'"
  "stray|1||unexpected argument 'stray'"
)
for case in "${cases[@]}"; do
  IFS='|' read -r arguments want_status want_first want_error <<<"$case"
  read -r -a argv <<<"$arguments"
  run "${argv[@]}"
  status=$?
  first="$(head -n 1 "$work/out")"
  [[ "$status" == "$want_status" ]] ||
    fail "$arguments: exit status $status, expected $want_status; stderr: $(head -c 300 "$work/err")"
  [[ "$first" == "$want_first" ]] || fail "$arguments: first line '$first', expected '$want_first'"
  if [[ -n "$want_error" ]]; then
    grep -qF -- "$want_error" "$work/err" || fail "$arguments: stderr lacks '$want_error'"
  else
    [[ ! -s "$work/err" ]] || fail "$arguments: wrote to stderr: $(head -c 300 "$work/err")"
  fi
done
# --version prints its one line and nothing else.
run --version
[[ "$(wc -l <"$work/out")" == 1 ]] || fail "--version printed $(wc -l <"$work/out") lines"

# The long options of --help and of the manual page (written \-\-name there), both sorted.
run --help
help_options="$(grep -oE -- '--[a-z][a-z-]*' "$work/out" | sort -u)"
page_options="$(grep -oE -- '\\-\\-[a-z][a-z\\-]*' "$manual_page" | sed 's/\\//g' | sort -u)"
[[ -n "$help_options" ]] || fail "--help lists no long option"
if [[ "$help_options" != "$page_options" ]]; then
  fail "the manual page's options differ from those of --help (< help, > page):"
  diff <(echo "$help_options") <(echo "$page_options") | sed 's/^/  /' >&2
fi

if ((failures > 0)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "command line: ${#cases[@]} cases and the manual page as expected"
