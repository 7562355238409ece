#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of the modifier and the game stand-in:
# build-deb/vellmora-modifier_<version>_<architecture>.deb. Install it with
#   sudo apt-get install ./build-deb/vellmora-modifier_*.deb
#
# The programs are compiled as Debian compiles its packages: with the flags dpkg-buildflags
# gives for DEB_BUILD_MAINT_OPTIONS=hardening=+all (-D_FORTIFY_SOURCE=2, the stack protector,
# relro and bindnow, PIE), in a build folder of their own (VELLMORA_PACKAGE_BUILD, build-deb/
# by default), without the tests and benchmarks; the package holds them stripped.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
vellmora_install_package_list "${VELLMORA_RUN_PACKAGES[@]}" "${VELLMORA_PACKAGING_PACKAGES[@]}"

build="${VELLMORA_PACKAGE_BUILD:-$VELLMORA_ROOT/build-deb}"
cd "$VELLMORA_ROOT"
# dpkg-buildflags maps the folder it runs in to "." in the debugging paths (-ffile-prefix-map).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags="$(dpkg-buildflags --get CPPFLAGS)"
cxxflags="$(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
cmake -S "$VELLMORA_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELLMORA_BUILD_TESTS=OFF -DVELLMORA_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" >/dev/null
# Only what the package holds.
cmake --build "$build" -j "$(nproc)" --target vellmora_package_files

cd "$build"
rm -f vellmora-modifier_*.deb
if ! cpack -G DEB >cpack.log 2>&1; then
  cat cpack.log >&2
  exit 1
fi
deb=(vellmora-modifier_*.deb)
echo "Package: $build/${deb[0]}"
