#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each one, one after the
# other, for SECONDS (default 60), starting from the seeds in fuzz/seeds/ and the shipped
# catalogue texts. The inputs that once crashed (fuzz/regressions/<target>/) are run first.
# A crash stops the script and leaves the input in build-fuzz/artifacts/<target>/.
#   fuzz/run-fuzzers.sh [SECONDS] [TARGET...]     e.g. fuzz/run-fuzzers.sh 60 hex
set -euo pipefail
source "$(dirname "$0")/../scripts/setup.sh"

SECONDS_PER_TARGET="${1:-60}"
shift || true
TARGETS=("$@")
if ((${#TARGETS[@]} == 0)); then
  TARGETS=(catalogues number_entry hex gbk_cut registry_file)
fi

# Only what the fuzz build needs, installed the same way as the project's packages.
vellmora_install_package_list cmake ninja-build qt6-base-dev clang libclang-rt-14-dev

FUZZ_BUILD="$VELLMORA_ROOT/build-fuzz"
FUZZ_DIR="$VELLMORA_ROOT/fuzz"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$VELLMORA_ROOT" -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DVELLMORA_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build "$FUZZ_BUILD" -j "$(nproc)" --target "${TARGETS[@]/#/fuzz_}"

# The catalogue target reads its first byte as the catalogue's index (the loader's order).
catalogue_seeds="$FUZZ_BUILD/seeds/catalogues"
mkdir -p "$catalogue_seeds"
index=0
for name in items item_params skills skill_params enemies main_story side_stories places \
  compendium; do
  { printf "\\x$(printf %02x "$index")"; cat "$VELLMORA_ROOT/data/catalogues/$name.txt"; } \
    >"$catalogue_seeds/$name"
  index=$((index + 1))
done

for target in "${TARGETS[@]}"; do
  binary="$FUZZ_BUILD/fuzz_$target"
  regressions="$FUZZ_DIR/regressions/$target"
  if compgen -G "$regressions/*" >/dev/null; then
    if ! "$binary" "$regressions"/* >/dev/null 2>&1; then
      echo "== $target: an input that once crashed fails again:"
      "$binary" "$regressions"/*
      exit 1
    fi
    echo "== $target: the $(ls "$regressions" | wc -l) inputs that once crashed pass"
  fi
  corpus="$FUZZ_BUILD/corpus/$target"
  artifacts="$FUZZ_BUILD/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  seeds="$FUZZ_DIR/seeds/$target"
  [[ $target == catalogues ]] && seeds="$catalogue_seeds"
  echo "== $target: fuzzing for $SECONDS_PER_TARGET s"
  # One job: the machine's cores are shared. The first corpus folder takes the new inputs.
  "$binary" -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=2048 -max_len=16384 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds" 2>&1 |
    grep -E '^(stat::number_of_executed_units|stat::new_units_added|#[0-9]+ +DONE)|ERROR|SUMMARY|runtime error|property broken|Test unit written'
done
