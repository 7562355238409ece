#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt 6 (Core, Gui, Widgets, Test, the windows platform plugin and styles) for Windows x86_64
# from Debian's own source package qt6-base, with Debian's mingw-w64 cross compiler (posix
# threads), static, Release. The host tools (moc, rcc, uic) are Debian's Qt 6 of the same version.
# usage: build-qt6-windows.sh PREFIX WORKDIR [DEBIAN_SOURCE_VERSION]
# Exit status 77: the source could not be downloaded (the reason is printed).
# Needs: g++-mingw-w64-x86-64-posix, cmake, ninja-build, qt6-base-dev, qt6-base-dev-tools, xz-utils.
set -euo pipefail
PREFIX=$(realpath -m "$1")
WORK=$(realpath -m "$2")
VERSION=${3:-}
mkdir -p "$WORK/apt/lists/partial" "$WORK/src"

# apt's source download through a private configuration: the machine's own Debian suites as
# deb-src, its own lists folder; the system's sources are not touched. Other vendors' archives
# on the machine carry no Qt source and are left out.
for f in /etc/apt/sources.list.d/*.sources; do
  [[ -f $f ]] || continue
  awk 'BEGIN { RS = ""; ORS = "\n\n" }
       /URIs:[^\n]*debian\.org/ { sub(/Types: deb(\n|$)/, "Types: deb-src\n"); print }' "$f"
done >"$WORK/apt/src.sources"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [[ -f $f ]] || continue
  sed -n 's/^deb \(.*debian\.org.*\)/deb-src \1/p' "$f"
done >"$WORK/apt/src.list"
APT=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$WORK/apt"
  -o Dir::State::Lists="$WORK/apt/lists")
if ! apt-get "${APT[@]}" update -qq || ! (cd "$WORK/src" &&
  apt-get "${APT[@]}" source --download-only "qt6-base${VERSION:+=$VERSION}"); then
  echo "Qt's source (Debian qt6-base ${VERSION:-newest}) could not be downloaded:" \
    "the Windows build is skipped" >&2
  exit 77
fi
orig=$(ls "$WORK"/src/qt6-base_*.orig.tar.xz | head -n 1)
tar -C "$WORK/src" -xf "$orig"
SRC=$(ls -d "$WORK"/src/qtbase-everywhere-src-* | head -n 1)
# Qt 6.4.2's windows platform plugin does not compile without OpenGL: one function asks only for
# dynamic GL. Guard it on OpenGL too.
sed -i '/^static inline bool isSoftwareGl()$/,/^}$/ s/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
  "$SRC/src/plugins/platforms/windows/qwindowswindow.cpp"
cat >"$WORK/toolchain.cmake" <<'TC'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TC
cmake -S "$SRC" -B "$WORK/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$WORK/toolchain.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF \
  -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
  -DFEATURE_icu=OFF -DFEATURE_tabletevent=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_system_freetype=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_doubleconversion=OFF
cmake --build "$WORK/build" --parallel
cmake --install "$WORK/build"
# The toolchain beside the tree, for projects that chain-load it through Qt's qt.toolchain.cmake.
cp "$WORK/toolchain.cmake" "$PREFIX/toolchain-mingw-x86_64.cmake"
echo "Qt for Windows installed in $PREFIX"
