#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the programs and the unit and widget tests with Clang into build-clang/, warnings as
# errors, and runs the tests (offscreen): what players who build with Clang meet, a second
# compiler's warnings.
#
#   scripts/clang-tests.sh [ctest arguments...]     (after ./test.sh or vellmora_build)
#
# The test programs to build are those the GCC build in build/ runs under the labels unit and
# widget, so a new test is built here without being named twice. VELLMORA_CLANG_ALL=1 builds
# everything instead (programs, every test, benchmarks).
set -euo pipefail
export VELLMORA_WERROR=ON
source "$(dirname "$0")/setup.sh"
vellmora_install_package_list clang

clang_build="$VELLMORA_ROOT/build-clang"
cmake -S "$VELLMORA_ROOT" -B "$clang_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DVELLMORA_WERROR=ON >/dev/null

targets=()
if [[ "${VELLMORA_CLANG_ALL:-}" != 1 ]]; then
  [[ -f "$VELLMORA_BUILD/CTestTestfile.cmake" ]] ||
    vellmora_build
  # The executables of the GCC build's unit and widget tests that are targets of this tree
  # (a test run by a script names no target).
  mapfile -t targets < <(ctest --test-dir "$VELLMORA_BUILD" -N -V -L 'unit|widget' |
    sed -n 's/^[0-9]*: Test command: \([^ ]*\).*/\1/p' | sort -u |
    while IFS= read -r program; do
      [[ "$program" == "$VELLMORA_BUILD"/* ]] && basename "$program"
    done)
  ((${#targets[@]} > 0)) || {
    echo "clang-tests: no unit or widget test programs found in $VELLMORA_BUILD" >&2
    exit 1
  }
  # And the two programs.
  targets+=(vellmora-modifier vellmora-sim)
fi
cmake --build "$clang_build" -j "$(nproc)" ${targets[@]:+--target "${targets[@]}"}

ctest --test-dir "$clang_build" -L 'unit|widget' --output-on-failure --timeout 300 \
  -j "$(nproc)" "$@"
