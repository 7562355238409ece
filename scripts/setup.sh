#!/usr/bin/env bash
# Installs what the project needs on Debian 12 (when missing) and builds it into build/.
# Sourced by run.sh and test.sh.
set -euo pipefail

VELLMORA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VELLMORA_BUILD="${VELLMORA_BUILD:-$VELLMORA_ROOT/build}"

VELLMORA_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libx11-dev libxres-dev libxtst-dev libxi-dev libasound2-dev
  libx11-xcb-dev libxcb-res0-dev
  # building and checking the Debian package
  dpkg-dev librsvg2-bin desktop-file-utils libcap2-bin
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool imagemagick fonts-wqy-microhei
  clang-format hyperfine strace
  # The end-to-end tests against a Windows program and a prefix run by Wine.
  wine wine64 gcc-mingw-w64-x86-64
  x11-xserver-utils x11-xkb-utils sway xwayland wtype  # keymaps changed under the tool; headless sway
)

vellmora_install_packages() {
  local missing=()
  local package
  for package in "${VELLMORA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  if ((${#missing[@]} == 0)); then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

# Builds everything, or only the targets named.
vellmora_build() {
  cmake -S "$VELLMORA_ROOT" -B "$VELLMORA_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$VELLMORA_BUILD" -j "$(nproc)" ${1:+--target "$@"}
}
