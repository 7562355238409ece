#!/usr/bin/env bash
# Builds the Debian package of the modifier and the game stand-in:
# build/vellmora-modifier_<version>_<architecture>.deb. Install it with
#   sudo apt-get install ./build/vellmora-modifier_*.deb
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
vellmora_install_packages
# Only what the package holds: the tests and benchmarks are not needed for it.
vellmora_build vellmora_package_files

cd "$VELLMORA_BUILD"
rm -f vellmora-modifier_*.deb
if ! cpack -G DEB >cpack.log 2>&1; then
  cat cpack.log >&2
  exit 1
fi
deb=(vellmora-modifier_*.deb)
echo "Package: $VELLMORA_BUILD/${deb[0]}"
