#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs every test: unit, widget and end-to-end (on a private Xvfb), then
# the unit and widget tests built by Clang.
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

# -ac: the permission test runs part of itself as an unprivileged user on this display.
# -noreset: an X server resets when its last client leaves and drops connections that
# arrive meanwhile; between two test programs that would fail the next one's connections.
xvfb-run -a -s "-ac -noreset -screen 0 1280x1024x24 -nolisten tcp" \
  ctest --test-dir "$VELLMORA_BUILD" --output-on-failure --timeout 300 -j "$(nproc)" "$@"

# The unit and widget tests once more, built by Clang with warnings as errors (build-clang/):
# players build with Clang too, and it warns where GCC does not. Left out when arguments pick
# some tests only.
if (($# == 0)); then
  "$VELLMORA_ROOT/scripts/clang-tests.sh"
fi
