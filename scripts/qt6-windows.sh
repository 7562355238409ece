#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Qt 6 for Windows x86_64, which Debian does not package, for the Windows build of the modifier:
# Debian's own qt6-base source built with Debian's mingw-w64 (scripts/build-qt6-windows.sh), kept
# in a cache folder and reused while its stamp matches (this script, the Debian source version
# of the Qt the Linux build uses, the cross compiler's version).
#
# Where ../shared/qt6-windows beside the tree holds the prebuilt tarball pinned below and it
# matches, it is unpacked instead of building Qt (an hour on a 2-core machine). In CI (CI=true)
# a missing or mismatching tarball fails instead: the build would not fit CI's time.
#
# Prints the Qt folder on success. Exit status: 0 ready; 77 Qt's source could not be downloaded
# (the reason on stderr: the Windows build is skipped); anything else a failure.
set -euo pipefail

# The prebuilt Qt this tree accepts: its file, checksum, and what it was built from and with.
readonly QT_TARBALL=qt6-windows-x86_64-6.4.2.tar.xz
readonly QT_TARBALL_SHA256=3262ea6fbd1f5fb001dd7d9710d7f5203aece345a64cd9fd3d9b94eaee93276d
readonly QT_TARBALL_SOURCE_VERSION=6.4.2+dfsg-10
readonly QT_TARBALL_GCC=12.2.0

readonly CROSS_COMPILER=x86_64-w64-mingw32-g++-posix
readonly CROSS_COMPILER_PACKAGE=g++-mingw-w64-x86-64-posix

scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$scripts")
shared=${VELLMORA_QT_WINDOWS_SHARED:-$root/../shared/qt6-windows}
cache=${VELLMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vellmora}
qt=$cache/qt6-windows-x86_64

say() { echo "qt6-windows: $*" >&2; }

# The Debian source version of the Qt the Linux build uses: the one to build for Windows too.
source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null || true)
if [[ -z $source_version ]]; then
  say "qt6-base-dev is not installed: no Debian Qt version to build for Windows"
  exit 1
fi
if ! command -v "$CROSS_COMPILER" >/dev/null; then
  say "$CROSS_COMPILER is missing (Debian: $CROSS_COMPILER_PACKAGE)"
  exit 1
fi
compiler_version=$(dpkg-query -W -f='${Version}' "$CROSS_COMPILER_PACKAGE" 2>/dev/null ||
  "$CROSS_COMPILER" --version | head -n 1)

stamp_text() {
  local scripts_hash
  scripts_hash=$(cat "$scripts/qt6-windows.sh" "$scripts/build-qt6-windows.sh" | sha256sum)
  printf 'script %s\ndebian-source qt6-base %s\ncompiler %s %s\n' "${scripts_hash%% *}" \
    "$source_version" "$CROSS_COMPILER_PACKAGE" "$compiler_version"
}
stamp=$(stamp_text)

stamp_matches() {
  [[ -f $qt/vellmora-stamp && $(cat "$qt/vellmora-stamp") == "$stamp" ]]
}

# One writer at a time (two builds on one machine share the cache).
mkdir -p "$cache"
exec 9>"$cache/qt6-windows.lock"
flock 9

if stamp_matches; then
  echo "$qt"
  exit 0
fi

# A finished Qt in NEW takes the place of the cached one in one rename: a reader sees the old
# or the new folder, never a half-unpacked one.
install_qt() {
  local new=$1 origin=$2
  echo "$stamp" >"$new/vellmora-stamp"
  echo "$origin" >"$new/vellmora-origin"
  if [[ -e $qt ]]; then
    local old
    old=$(mktemp -d "$cache/qt6-windows-x86_64.old.XXXXXX")
    mv "$qt" "$old/"
    mv "$new" "$qt"
    rm -rf "$old"
  else
    mv "$new" "$qt"
  fi
  say "Qt for Windows ready in $qt ($origin)"
  echo "$qt"
}

# Why the shared tarball cannot be used; nothing when it can.
tarball_problem() {
  local tarball=$shared/$QT_TARBALL
  if [[ ! -f $tarball ]]; then
    echo "the prebuilt Qt $tarball is missing"
    return
  fi
  local sum
  sum=$(sha256sum "$tarball")
  if [[ ${sum%% *} != "$QT_TARBALL_SHA256" ]]; then
    echo "the prebuilt Qt $tarball fails its checksum (${sum%% *}, expected $QT_TARBALL_SHA256)"
    return
  fi
  if [[ $source_version != "$QT_TARBALL_SOURCE_VERSION" ]]; then
    echo "the prebuilt Qt is qt6-base $QT_TARBALL_SOURCE_VERSION, the Linux build's Qt is $source_version"
    return
  fi
  if [[ $compiler_version != "$QT_TARBALL_GCC"* ]]; then
    echo "the prebuilt Qt was built with GCC $QT_TARBALL_GCC, this machine's $CROSS_COMPILER_PACKAGE is $compiler_version"
  fi
}

problem=$(tarball_problem)
if [[ -z $problem ]]; then
  new=$(mktemp -d "$cache/qt6-windows-x86_64.new.XXXXXX")
  tar -C "$new" -xJf "$shared/$QT_TARBALL"
  install_qt "$new" "unpacked from $QT_TARBALL (sha256 $QT_TARBALL_SHA256)"
  exit 0
fi

if [[ ${CI:-} == true ]]; then
  say "not building Qt in CI: $problem"
  exit 1
fi

say "$problem: building qt6-base $source_version for Windows from Debian's source (about an hour)"
new=$(mktemp -d "$cache/qt6-windows-x86_64.new.XXXXXX")
work=$cache/qt6-windows-build
rm -rf "$work"
status=0
"$scripts/build-qt6-windows.sh" "$new" "$work" "$source_version" >&2 || status=$?
if ((status != 0)); then
  rm -rf "$new"
  exit "$status"
fi
rm -rf "$work"
install_qt "$new" "built from Debian's qt6-base $source_version source"
