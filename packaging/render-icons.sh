#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders packaging/icons/<size>x<size>/vellmora-modifier.png from vellmora-modifier.svg. The
# PNGs are kept in the tree, so building needs no SVG renderer; run this after changing the SVG
# (tests/package/check-install-tree.sh fails while they differ from a fresh rendering).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "icons/${size}x${size}"
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "icons/${size}x${size}/vellmora-modifier.png" vellmora-modifier.svg
done
