#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the project needs on Debian 12 (when missing) and builds it into build/.
# Sourced by run.sh, test.sh and package.sh.
set -euo pipefail

VELLMORA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VELLMORA_BUILD="${VELLMORA_BUILD:-$VELLMORA_ROOT/build}"
VELLMORA_BUILD_WINDOWS="${VELLMORA_BUILD_WINDOWS:-$VELLMORA_ROOT/build-windows}"

# What building and running the programs needs (./run.sh): the compiler and build tools, Qt,
# the X11, XCB and ALSA headers, a font with the Chinese characters of every caption, and for
# the run without a display a private X server, its query tools and ImageMagick's `import`.
VELLMORA_RUN_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libx11-dev libxres-dev libxtst-dev libxi-dev libasound2-dev
  libx11-xcb-dev libxcb-res0-dev
  fonts-wqy-microhei
  xvfb x11-utils imagemagick
)

# What building the Debian package needs on top of that (./package.sh).
VELLMORA_PACKAGING_PACKAGES=(
  dpkg-dev
)

# The test toolchain (./test.sh), on top of both lists above.
VELLMORA_PACKAGES=(
  # building and checking the Debian package
  librsvg2-bin desktop-file-utils libcap2-bin lintian appstream
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xauth xdotool
  clang-format hyperfine strace
  # The Clang build of the tests (a second compiler's warnings) and the Debian 13 build in a
  # folder made by debootstrap (scripts/build-in-debian13.sh).
  clang debootstrap
  # The end-to-end tests against a Windows program and a prefix run by Wine.
  wine wine64 gcc-mingw-w64-x86-64
  x11-xserver-utils x11-xkb-utils sway xwayland wtype  # keymaps changed under the tool; headless sway
  # The stand-in as a Windows program: 32-bit as the game (wine32 needs dpkg's i386
  # architecture, added below), 64-bit for kernels that run no 32-bit code.
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine32:i386
  # The Windows build (scripts/qt6-windows.sh): Qt for Windows built from Debian's qt6-base
  # source, or unpacked from a prebuilt copy, with the posix-threads cross compiler Qt needs and
  # Debian's moc, rcc and uic; GoogleTest's source (googletest, above) built for Windows.
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix qt6-base-dev-tools xz-utils
)

# wine32 is an i386 package: dpkg must know the architecture before apt-get update.
vellmora_add_i386_architecture() {
  if [[ $(dpkg --print-architecture) != amd64 ]] ||
    dpkg --print-foreign-architectures | grep -qx i386; then
    return 0
  fi
  local sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
  fi
  "${sudo[@]}" dpkg --add-architecture i386
}

# Installs the packages named that are missing.
vellmora_install_package_list() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  if ((${#missing[@]} == 0)); then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  vellmora_add_i386_architecture
  local sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

# Installs everything the tests need: the three lists above.
vellmora_install_packages() {
  vellmora_install_package_list "${VELLMORA_RUN_PACKAGES[@]}" "${VELLMORA_PACKAGING_PACKAGES[@]}" \
    "${VELLMORA_PACKAGES[@]}"
}

# Builds everything, or only the targets named. With VELLMORA_BUILD_TESTS=OFF the tests and
# benchmarks are left out, and with them what only they need (GoogleTest, Google Benchmark);
# the programs are built with the same flags either way, so switching rebuilds none of them.
vellmora_build() {
  local tests="${VELLMORA_BUILD_TESTS:-ON}"
  cmake -S "$VELLMORA_ROOT" -B "$VELLMORA_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELLMORA_BUILD_TESTS="$tests" -DVELLMORA_BUILD_BENCH="$tests" \
    -DVELLMORA_WERROR="${VELLMORA_WERROR:-OFF}" >/dev/null
  cmake --build "$VELLMORA_BUILD" -j "$(nproc)" ${1:+--target "$@"}
}

# The Windows build into build-windows/: vellmora-modifier.exe and the tests Wine runs, a second
# configure of the tree with Qt for Windows (scripts/qt6-windows.sh) and its mingw-w64 toolchain.
# Returns 77 when it is skipped (Qt's source could not be downloaded; the reason is printed).
vellmora_build_windows() {
  local qt status=0
  qt=$("$VELLMORA_ROOT/scripts/qt6-windows.sh") || status=$?
  if ((status != 0)); then
    return "$status"
  fi
  local tests="${VELLMORA_BUILD_TESTS:-ON}"
  cmake -S "$VELLMORA_ROOT" -B "$VELLMORA_BUILD_WINDOWS" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELLMORA_PLATFORM=windows \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$qt/toolchain-mingw-x86_64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DVELLMORA_BUILD_TESTS="$tests" -DVELLMORA_WERROR="${VELLMORA_WERROR:-OFF}" >/dev/null
  cmake --build "$VELLMORA_BUILD_WINDOWS" -j "$(nproc)" ${1:+--target "$@"}
}
