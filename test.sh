#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs every test: unit, widget and end-to-end (on a private Xvfb), then
# two further stages, each left out when set to 0:
#   VELLMORA_WINDOWS_STAGE    vellmora-modifier.exe built for Windows and its tests run by Wine
#                             (Qt for Windows from ../shared/qt6-windows, else built from Debian's
#                             source, about an hour; skipped with the reason where that source
#                             cannot be downloaded)
#   VELLMORA_CLANG_STAGE      everything built once more by Clang (build-clang/), warnings as
#                             errors, and the unit and widget tests run there
set -euo pipefail
# Warnings are errors here (and so in CI).
export VELLMORA_WERROR=ON
source "$(dirname "$0")/scripts/setup.sh"
vellmora_install_packages
vellmora_build

"$VELLMORA_ROOT/scripts/headless-smoke.sh"

# The programs built as a packager or a player builds them, with CMake's default generator
# (Unix Makefiles), which makes no output folder by itself: only in CI, where a clean clone
# builds everything anyway.
if [[ "${CI:-}" == true ]]; then
  default_build="$VELLMORA_ROOT/build-default-generator"
  cmake -S "$VELLMORA_ROOT" -B "$default_build" -DCMAKE_BUILD_TYPE=Release \
    -DVELLMORA_BUILD_TESTS=OFF -DVELLMORA_WERROR=ON >/dev/null
  cmake --build "$default_build" -j "$(nproc)" --target vellmora-modifier vellmora-sim
fi

# The Debian package installed with apt, run and purged: only in CI, where the machine is the
# run's own (it needs root and changes the machine's packages); elsewhere run the script by hand.
if [[ "${CI:-}" == true ]]; then
  "$VELLMORA_ROOT/tests/package/test-package.sh"
fi

# The Windows build before the Linux tests: the end-to-end test of the .exe is one of them.
windows_status=77
if [[ "${VELLMORA_WINDOWS_STAGE:-1}" != 0 ]]; then
  windows_start=$SECONDS
  windows_status=0
  vellmora_build_windows || windows_status=$?
  windows_build_seconds=$((SECONDS - windows_start))
  case $windows_status in
    0) echo "Windows build: ${windows_build_seconds} s" ;;
    77) echo "Windows stage skipped (see above): the Linux build and tests run on" ;;
    *) echo "Windows stage FAILED (status $windows_status, see above)" ;;
  esac
fi

# -ac: the permission test runs part of itself as an unprivileged user on this display.
# -noreset: an X server resets when its last client leaves and drops connections that
# arrive meanwhile; between two test programs that would fail the next one's connections.
xvfb_run=(xvfb-run -a -s "-ac -noreset -screen 0 1280x1024x24 -nolisten tcp")
linux_status=0
"${xvfb_run[@]}" ctest --test-dir "$VELLMORA_BUILD" --output-on-failure --timeout 300 \
  -j "$(nproc)" "$@" || linux_status=$?

if ((windows_status == 0)); then
  windows_start=$SECONDS
  # At most four at once: with more, a Wine program now and then ends at its start with no output
  # (seen once in six runs at fifteen); four take no longer.
  windows_jobs=$(($(nproc) < 4 ? $(nproc) : 4))
  "${xvfb_run[@]}" ctest --test-dir "$VELLMORA_BUILD_WINDOWS" --output-on-failure --timeout 300 \
    -j "$windows_jobs" "$@" || windows_status=$?
  echo "Windows tests: $((SECONDS - windows_start)) s (build ${windows_build_seconds} s)"
fi
if ((linux_status != 0)); then
  exit "$linux_status"
fi
if ((windows_status != 0 && windows_status != 77)); then
  exit "$windows_status"
fi

# Players build with Clang too, and it warns where GCC does not. Left out when arguments pick
# some tests only.
if [[ "${VELLMORA_CLANG_STAGE:-1}" != 0 ]] && (($# == 0)); then
  clang_start=$SECONDS
  VELLMORA_CLANG_ALL=1 "$VELLMORA_ROOT/scripts/clang-tests.sh"
  echo "Clang stage: $((SECONDS - clang_start)) s"
fi
