#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every code file and script of the tree says its license in its first lines. The catalogue
# texts, sounds and documents are covered by the package's copyright file instead.
set -euo pipefail
source_dir="$1"
if ! git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "SKIP: $source_dir is not a git checkout, so its files cannot be listed"
  exit 77
fi
missing=0
while IFS= read -r file; do
  [[ -f "$source_dir/$file" ]] || continue
  if ! head -n 3 "$source_dir/$file" | grep -q "SPDX-License-Identifier: GPL-3.0-or-later"; then
    echo "no license line: $file"
    missing=$((missing + 1))
  fi
done < <(git -C "$source_dir" ls-files | grep -E '(\.(cpp|h|c|sh|py|cmake)$|(^|/)CMakeLists\.txt$|^\.ci/run$)')
if ((missing > 0)); then
  echo "$missing files without the license line"
  exit 1
fi
echo "every code file names its license"
