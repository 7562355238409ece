#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the programs and tests with Debian 13's Qt and compilers and runs the unit and widget
# tests (offscreen), in a Debian 13 system made by debootstrap in a folder:
#
#   scripts/build-in-debian13.sh [--clang] [ctest arguments...]
#
# Needs root (debootstrap and chroot). The system is made in build-debian13/root from the
# Debian mirror this machine's own apt sources name (VELLMORA_DEBIAN_MIRROR overrides it), is
# reused while it exists and made again when the package list below changes. A copy of the
# tree (the files git knows, committed or not) is built there with GCC into /build/gcc (with
# --clang also with Clang into /build/clang), warnings as errors, with every Qt call deprecated
# up to 6.8 removed from the headers; CMAKE_BUILD_PARALLEL_LEVEL sets the build's jobs (default:
# one per core). Mounts (/proc, /dev) are made in a private mount namespace: none outlives the
# script, whether it succeeds or fails.
set -euo pipefail

VELLMORA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
suite=trixie
work="${VELLMORA_DEBIAN13_DIR:-$VELLMORA_ROOT/build-debian13}"
root="$work/root"

# What the system holds: the build and test dependencies in Debian 13's names.
packages=(
  build-essential cmake ninja-build pkg-config clang python3
  qt6-base-dev libx11-dev libxres-dev libxtst-dev libxi-dev libasound2-dev
  libx11-xcb-dev libxcb-res0-dev fonts-wqy-microhei
  googletest libgtest-dev libgmock-dev libbenchmark-dev
)

fail() {
  echo "build-in-debian13: $*" >&2
  exit 1
}

if [[ $(id -u) -ne 0 ]]; then
  exec sudo --preserve-env=VELLMORA_DEBIAN_MIRROR,VELLMORA_DEBIAN13_DIR,CMAKE_BUILD_PARALLEL_LEVEL \
    "$0" "$@"
fi

# The rest runs in a mount namespace of its own, private from / down: what it mounts is gone
# when its last process ends, also when a step fails or the script is killed.
if [[ -z "${VELLMORA_DEBIAN13_NAMESPACE:-}" ]]; then
  source "$VELLMORA_ROOT/scripts/setup.sh"
  vellmora_install_package_list debootstrap
  exec env VELLMORA_DEBIAN13_NAMESPACE=1 unshare --mount -- "$0" "$@"
fi
mount --make-rprivate /

# The URI of the Debian archive in this machine's apt sources: the first "deb" entry for the
# machine's own release (one-line .list files and deb822 .sources files; "Enabled: no" skipped).
host_debian_mirror() {
  local codename
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  [[ -n "$codename" ]] || return 1
  local files=()
  [[ -f /etc/apt/sources.list ]] && files+=(/etc/apt/sources.list)
  local file
  for file in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [[ -f "$file" ]] && files+=("$file")
  done
  ((${#files[@]} > 0)) || return 1
  awk -v codename="$codename" '
    function has(list, word,   n, i, items) {
      n = split(list, items, /[ \t]+/)
      for (i = 1; i <= n; i++) if (items[i] == word) return 1
      return 0
    }
    function paragraph_end() {
      if (types != "" && has(types, "deb") && enabled != "no" && has(suites, codename)) {
        split(uris, first, /[ \t]+/)
        print first[1]
        found = 1
        exit
      }
      types = uris = suites = enabled = ""
    }
    FNR == 1 { paragraph_end(); deb822 = FILENAME ~ /\.sources$/ }
    deb822 && /^[ \t]*$/ { paragraph_end(); next }
    /^[ \t]*#/ { next }
    deb822 {
      if (match($0, /^[A-Za-z-]+:/)) {
        field = tolower(substr($0, 1, RLENGTH - 1))
        value = substr($0, RLENGTH + 1)
        gsub(/^[ \t]+|[ \t]+$/, "", value)
        if (field == "types") types = value
        else if (field == "uris") uris = value
        else if (field == "suites") suites = value
        else if (field == "enabled") enabled = tolower(value)
      }
      next
    }
    $1 == "deb" {
      sub(/^[ \t]*deb[ \t]+/, "")
      if ($0 ~ /^\[/) sub(/^\[[^]]*\][ \t]*/, "")
      if ($2 == codename) { print $1; found = 1; exit }
    }
    END { if (!found) paragraph_end() }
  ' "${files[@]}"
}

mirror="${VELLMORA_DEBIAN_MIRROR:-$(host_debian_mirror || true)}"
[[ -n "$mirror" ]] ||
  fail "no Debian mirror found in /etc/apt/sources.list{,.d}; set VELLMORA_DEBIAN_MIRROR"

mkdir -p "$work"
exec 9>"$work/lock"
flock -n 9 || fail "another build in $work is running"

# The mounts below the system, innermost first (only this namespace's).
unmount_all() {
  local target
  for target in $(findmnt -rn -o TARGET | grep -F "$root/" | sort -r); do
    umount -l "$target" 2>/dev/null || true
  done
}
trap unmount_all EXIT

stamp="$root/.vellmora-packages"
wanted="$(printf '%s\n' "suite $suite" "${packages[@]}")"
if [[ ! -f "$stamp" || "$(cat "$stamp")" != "$wanted" ]]; then
  if [[ -e "$root" ]]; then
    echo "The Debian 13 system's package list changed or it is incomplete: making it again."
    ! findmnt -rn -o TARGET | grep -qF "$root/" || fail "something is mounted below $root"
    rm -rf --one-file-system "$root"
  fi
  echo "Making a Debian 13 system in $root from $mirror"
  start=$SECONDS
  if ! debootstrap --variant=minbase "$suite" "$root" "$mirror"; then
    [[ -f "$root/debootstrap/debootstrap.log" ]] && tail -n 20 "$root/debootstrap/debootstrap.log" >&2
    fail "debootstrap of $suite from $mirror failed"
  fi
  # No service starts inside the system while packages are installed.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod +x "$root/usr/sbin/policy-rc.d"
  echo "debootstrap took $((SECONDS - start)) s"
fi

mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
cp /etc/resolv.conf "$root/etc/resolv.conf"

in_debian13() {
  chroot "$root" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin \
    HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}

if [[ ! -f "$stamp" ]]; then
  start=$SECONDS
  in_debian13 apt-get update -qq || fail "apt-get update in the Debian 13 system failed"
  in_debian13 apt-get install -y -qq --no-install-recommends "${packages[@]}" ||
    fail "installing the build dependencies in the Debian 13 system failed"
  in_debian13 apt-get clean
  printf '%s\n' "$wanted" >"$stamp"
  echo "Installing the build dependencies took $((SECONDS - start)) s"
fi

in_debian13 sh -c 'echo "Debian $(cat /etc/debian_version)"; g++ --version | head -n 1;
  clang++ --version | head -n 1; dpkg-query -W -f "Qt \${Version}\n" qt6-base-dev' ||
  fail "the Debian 13 system does not run (chroot failed)"

# A fresh copy of the tree; files keep their times, so an unchanged file is not built again.
rm -rf "$root/src"
mkdir -p "$root/src" "$root/build"
(cd "$VELLMORA_ROOT" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [[ -e "$file" ]] && printf '%s\0' "$file"; done |
  tar --null -T - -cf -) | tar -xf - -C "$root/src"

# One build per compiler: all programs and tests, warnings as errors, and every Qt call that
# Qt 6.8 deprecates removed from the headers, so a use of one fails to build.
TIMEFORMAT="   (%R s elapsed, %U s user, %S s system)"
build_and_test() {
  local name="$1" cxx="$2"
  shift 2
  echo "== Debian 13, $name: build"
  in_debian13 cmake -S /src -B "/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$cxx" -DVELLMORA_WERROR=ON \
    -DCMAKE_CXX_FLAGS="-DQT_DISABLE_DEPRECATED_UP_TO=0x060800" >/dev/null ||
    fail "$name: configure failed"
  time in_debian13 cmake --build "/build/$name" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" ||
    fail "$name: build failed"
  echo "== Debian 13, $name: built; unit and widget tests"
  time in_debian13 ctest --test-dir "/build/$name" -L 'unit|widget' --output-on-failure \
    --timeout 300 -j "$(nproc)" "$@" || fail "$name: tests failed"
  echo "== Debian 13, $name: tests passed"
}

compilers=(gcc)
if [[ "${1:-}" == --clang ]]; then
  compilers+=(clang)
  shift
fi
total=$SECONDS
for compiler in "${compilers[@]}"; do
  case "$compiler" in
    gcc) build_and_test gcc g++ "$@" ;;
    clang) build_and_test clang clang++ "$@" ;;
  esac
done
echo "Debian 13 ($suite), ${compilers[*]}: built, unit and widget tests passed in $((SECONDS - total)) s"
