#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders packaging/icons/<size>x<size>/vellmora-modifier.png from vellmora-modifier.svg, and
# the Windows icon packaging/windows/vellmora-modifier.ico from them. The
# PNGs are kept in the tree, so building needs no SVG renderer; run this after changing the SVG
# (tests/package/check-install-tree.sh fails while they differ from a fresh rendering).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "icons/${size}x${size}"
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "icons/${size}x${size}/vellmora-modifier.png" vellmora-modifier.svg
done
# The Windows program's icon: the same pictures in one .ico (ImageMagick).
convert icons/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/vellmora-modifier.png \
  windows/vellmora-modifier.ico
