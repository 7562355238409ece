#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the tests with sanitizers and runs them on a private Xvfb.
#
#   scripts/sanitize.sh address [ctest arguments...]   AddressSanitizer + UndefinedBehaviorSanitizer,
#                                                       every test (unit, widget, e2e, wine,
#                                                       windows) -> build-asan/
#   scripts/sanitize.sh thread [ctest arguments...]    ThreadSanitizer, the unit and widget tests
#                                                       -> build-tsan/
#
# As test.sh does (unless VELLMORA_WINDOWS_STAGE=0), the address run first builds
# vellmora-modifier.exe for Windows into build-windows/ (not sanitized: mingw-w64 has no
# sanitizers), so that the end-to-end test of the .exe, whose driver and stand-in readers are
# sanitized, runs instead of being skipped.
#
# A sanitizer report ends the program with an error, so a test with a report fails.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
vellmora_install_packages

kind="${1:-address}"
shift || true
case "$kind" in
  address)
    sanitizers="address,undefined"
    build="$VELLMORA_ROOT/build-asan"
    labels=()
    # verify_asan_link_order=0: one stand-in test preloads a small library of its own into the
    # sanitized stand-in; it replaces no allocation function, so the order does not matter.
    export ASAN_OPTIONS="detect_leaks=1:verify_asan_link_order=0:abort_on_error=1:${ASAN_OPTIONS:-}"
    export LSAN_OPTIONS="suppressions=$VELLMORA_ROOT/scripts/lsan-qt.supp:${LSAN_OPTIONS:-}"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
    # GCC's instrumentation for AddressSanitizer makes -Wmaybe-uninitialized report values that
    # are set (GCC's manual warns of it; here libstdc++'s std::regex, which the Wine end-to-end
    # test uses, gives fourteen). The build without sanitizers checks that warning, as an error.
    cxxflags="${CXXFLAGS:-} -Wno-maybe-uninitialized"
    ;;
  thread)
    sanitizers="thread"
    build="$VELLMORA_ROOT/build-tsan"
    labels=(-L "unit|widget")
    cxxflags="${CXXFLAGS:-}"
    export TSAN_OPTIONS="suppressions=$VELLMORA_ROOT/scripts/tsan-qt.supp:halt_on_error=1:second_deadlock_stack=1:${TSAN_OPTIONS:-}"
    ;;
  *)
    echo "usage: $0 address|thread [ctest arguments...]" >&2
    exit 2
    ;;
esac

if [[ $kind == address && "${VELLMORA_WINDOWS_STAGE:-1}" != 0 ]]; then
  windows_status=0
  vellmora_build_windows vellmora-modifier || windows_status=$?
  if ((windows_status == 77)); then
    echo "Windows build skipped (see above): the end-to-end test of the .exe says it is skipped"
  elif ((windows_status != 0)); then
    exit "$windows_status"
  fi
fi

# Warnings are errors here too.
cmake -S "$VELLMORA_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELLMORA_SANITIZE="$sanitizers" -DVELLMORA_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DVELLMORA_WERROR="${VELLMORA_WERROR:-ON}" >/dev/null
cmake --build "$build" -j "$(nproc)"

# The tests' own time limits hold; sanitized programs run two to five times slower, and the
# tests that have none get 900 s.
xvfb-run -a -s "-ac -noreset -screen 0 1280x1024x24 -nolisten tcp" \
  ctest --test-dir "$build" --output-on-failure --timeout 900 -j "$(nproc)" "${labels[@]}" "$@"
