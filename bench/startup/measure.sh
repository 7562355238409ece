#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of the full modifier window against a bare Qt window, on a private Xvfb:
# wall time from exec to the first painted frame (hyperfine) and peak RSS.
set -euo pipefail
BUILD="${1:-build}"
run() {
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$1"
}
run "hyperfine --warmup 3 --runs 30 --export-json /tmp/vellmora-startup.json \
  -n bare '$BUILD/bench/startup/vellmora_bare_window' \
  -n full '$BUILD/bench/startup/vellmora_full_window' >/dev/null"
python3 - <<'PY'
import json
r = {x["command"]: x for x in json.load(open("/tmp/vellmora-startup.json"))["results"]}
bare, full = r["bare"]["median"] * 1000, r["full"]["median"] * 1000
print(f"median ms: bare {bare:.1f}  full {full:.1f}  ratio {full / bare:.2f}")
PY
for program in bare_window full_window; do
  rss=$(run "'$BUILD/bench/startup/vellmora_$program' 2>&1 >/dev/null | grep peak_rss_kib" | awk '{print $2}')
  echo "peak RSS $program: $((rss / 1024)) MiB ($rss KiB)"
done
# The pages made on their first visit: what that first click on a tab costs against a later one
# (medians of five windows).
for _ in 1 2 3 4 5; do
  run "'$BUILD/bench/startup/vellmora_page_visits' 2>/dev/null"
done | python3 -c '
import statistics, sys
visits = {}
for line in sys.stdin:
    caption, first, again = line.rstrip("\n").split("\t")
    visits.setdefault(caption, []).append((float(first), float(again)))
print("page visit ms (first / later):")
for caption, runs in visits.items():
    first = statistics.median(r[0] for r in runs)
    again = statistics.median(r[1] for r in runs)
    print(f"  {caption}  {first:.1f} / {again:.1f}")
'
