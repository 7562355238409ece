#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The modifier's CPU share with every switch and lock on, natively, against the Windows
# stand-in under Wine, and the Windows build's window under Wine (with the Wine server's CPU
# it causes), beside a bare Qt program with one 500 ms timer in the same run: RUNS runs each
# way, in turn, and their medians (docs/PERFORMANCE.md, "With every switch and lock on" and
# "The Windows build under Wine").
#   bench/cpu/measure.sh BUILD_DIR [SECONDS] [RUNS] [native|wine|windows|both|all]
# both: native and wine; all: the three; or a list in quotes ("native windows"). Under Wine the tests' prefix must exist (ctest
# --test-dir BUILD_DIR -R '^wine.prefix$'); the windows way needs the Windows build
# (vellmora_build_windows), whose vellmora_windows_cpu_share.exe it runs.
set -eu
build=${1:?usage: measure.sh BUILD_DIR [SECONDS] [RUNS] [native|wine|windows|both|all]}
seconds=${2:-60}
runs=${3:-5}
ways=${4:-both}
program="$build/bench/cpu/vellmora_cpu_share"
[ -x "$program" ] || { echo "no $program: build the target vellmora_cpu_share" >&2; exit 1; }
case "$ways" in
  both) ways="native wine" ;;
  all) ways="native wine windows" ;;
esac
for way in $ways; do
  case "$way" in
    native | wine | windows) ;;
    *) echo "native, wine, windows (or a list of them), both or all, not $way" >&2; exit 2 ;;
  esac
done

results=$(mktemp)
output=$(mktemp)
trap 'rm -f "$results" "$output"' EXIT
run=1
while [ "$run" -le "$runs" ]; do
  for way in $ways; do
    echo "run $run, $way (load $(cut -d' ' -f1-3 /proc/loadavg))"
    xvfb-run -a -s "-ac -noreset -screen 0 1280x1024x24 -nolisten tcp" \
      "$program" "$way" "$seconds" >"$output" 2>&1 || true
    grep -v 'XDG_RUNTIME_DIR\|propagateSizeHints' "$output" || true
    grep '^RESULT' "$output" >>"$results" || true
  done
  run=$((run + 1))
done

python3 - "$results" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
print("\n| way | runs | modifier, % of one core | bare Qt 500 ms timer, % | ratio | modifier median | bare median | ratio of medians |")
print("| --- | ---: | --- | --- | --- | ---: | ---: | ---: |")
for way in ("native", "wine"):
    mine = [(float(r[2]), float(r[3])) for r in rows if r[1] == way and r[4] == "attached"]
    if not mine:
        continue
    shares = [m for m, _ in mine]
    bares = [b for _, b in mine]
    ratios = [m / b for m, b in mine]
    print(f"| {way} | {len(mine)} | {' / '.join(f'{m:.3f}' for m in shares)} | "
          f"{' / '.join(f'{b:.3f}' for b in bares)} | {' / '.join(f'{r:.2f}' for r in ratios)} | "
          f"{statistics.median(shares):.3f} | {statistics.median(bares):.3f} | "
          f"{statistics.median(shares) / statistics.median(bares):.2f} |")
mine = [r for r in rows if r[1] == "windows" and r[4] == "attached"]
if mine:
    shares = [float(r[2]) for r in mine]
    servers = [float(r[5]) for r in mine]
    totals = [float(r[6]) for r in mine]
    bares = [float(r[3]) for r in mine]
    print("\n| Windows build under Wine | runs | modifier, % of one core | its Wine server share, % | together, % | bare Qt 500 ms timer, % |")
    print("| --- | ---: | --- | --- | --- | --- |")
    print(f"| runs | {len(mine)} | {' / '.join(f'{v:.3f}' for v in shares)} | "
          f"{' / '.join(f'{v:.3f}' for v in servers)} | {' / '.join(f'{v:.3f}' for v in totals)} | "
          f"{' / '.join(f'{v:.3f}' for v in bares)} |")
    print(f"| medians | | {statistics.median(shares):.3f} | {statistics.median(servers):.3f} | "
          f"{statistics.median(totals):.3f} | {statistics.median(bares):.3f} |")
    turns = [r for r in mine if len(r) >= 9]
    if turns:
        shares = [float(r[7]) for r in turns]
        totals = [float(r[8]) for r in turns]
        print("\n| the same runs, measured in turns (5 s running, 5 s stopped) | runs | its Wine server share, % | together, % |")
        print("| --- | ---: | --- | --- |")
        print(f"| runs | {len(turns)} | {' / '.join(f'{v:.3f}' for v in shares)} | "
              f"{' / '.join(f'{v:.3f}' for v in totals)} |")
        print(f"| medians | | {statistics.median(shares):.3f} | {statistics.median(totals):.3f} |")
PY
