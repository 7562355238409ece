#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a staging folder as the Debian package does (DESTDIR, prefix /usr,
# stripped) and checks what lands where: exactly the two programs, their manual pages, the two
# desktop entries, the icon, the AppStream metadata, the copyright file and the changelog;
# programs stripped and free of build-tree paths; every entry's program and icon present; each
# PNG the size of its folder and the same bytes as a fresh rendering of the SVG; the AppStream
# metadata as appstreamcli sees it.
# Usage: check-install-tree.sh BUILD_DIR [SANITIZERS]
set -uo pipefail
build="$1"
sanitizers="${2:-}"
if [[ -n "$sanitizers" ]]; then
  # A sanitized program keeps the paths of its sources (generated ones lie in the build
  # folder) for its reports: it is never what a package installs.
  echo "skipped: the build is sanitized ($sanitizers); only an ordinary build is installed"
  exit 77
fi
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! DESTDIR="$stage" cmake --install "$build" --prefix /usr --strip >"$stage.log" 2>&1; then
  cat "$stage.log" >&2
  rm -f "$stage.log"
  echo "FAIL: cmake --install" >&2
  exit 1
fi
rm -f "$stage.log"

# Nothing may be written outside DESTDIR, nor outside the prefix inside it.
outside="$(find "$stage" -mindepth 1 -maxdepth 1 ! -name usr)"
[[ -z "$outside" ]] || fail "installed outside the prefix: $outside"

icon_sizes=(16 22 24 32 48 64 128 256)
expected=(
  bin/vellmora-game-standin
  bin/vellmora-modifier
  share/applications/vellmora-game-standin.desktop
  share/applications/vellmora-modifier.desktop
  share/doc/vellmora-modifier/changelog.gz
  share/doc/vellmora-modifier/copyright
  share/icons/hicolor/scalable/apps/vellmora-modifier.svg
  share/man/man1/vellmora-game-standin.1.gz
  share/man/man1/vellmora-modifier.1.gz
  share/metainfo/invalid.vellmora_modifier.modifier.metainfo.xml
)
for size in "${icon_sizes[@]}"; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/vellmora-modifier.png")
done
root="$stage/usr"
actual="$(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)"
wanted="$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)"
if [[ "$actual" != "$wanted" ]]; then
  fail "installed files differ from the expected list:"
  diff <(echo "$wanted") <(echo "$actual") | sed 's/^/  /' >&2
fi

for program in vellmora-modifier vellmora-game-standin; do
  file="$root/bin/$program"
  [[ -f "$file" ]] || continue
  [[ "$(stat -c %a "$file")" == 755 ]] || fail "$program: mode $(stat -c %a "$file"), not 755"
  readelf -h "$file" >/dev/null 2>&1 || fail "$program: not an ELF program"
  readelf -S "$file" | grep -q '\.symtab' && fail "$program: not stripped"
  readelf -S "$file" | grep -Eq '\.(debug_|comment)' &&
    fail "$program: keeps debugging information or the compiler's .comment"
  readelf -d "$file" | grep -Eq 'R(UN)?PATH' && fail "$program: carries a library search path"
  grep -qF "$build" "$file" && fail "$program: names the build folder $build"
done

# What a menu runs and shows must be installed: Exec, TryExec and Icon of each entry.
entry_value() { sed -n "s/^$2=//p" "$1" | head -n 1; }
for entry in "$root"/share/applications/*.desktop; do
  name="$(basename "$entry")"
  for key in Exec TryExec; do
    program="$(entry_value "$entry" "$key" | cut -d ' ' -f 1)"
    [[ -n "$program" && -x "$root/bin/$program" ]] ||
      fail "$name: $key program '$program' is not installed in bin/"
  done
  icon="$(entry_value "$entry" Icon)"
  [[ -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ]] ||
    fail "$name: icon '$icon' has no scalable SVG"
  missing=()
  for size in "${icon_sizes[@]}"; do
    [[ -f "$root/share/icons/hicolor/${size}x${size}/apps/$icon.png" ]] || missing+=("$size")
  done
  ((${#missing[@]} == 0)) || fail "$name: icon '$icon' has no PNG at sizes ${missing[*]}"
done
# The stand-in is started by name, never from the menus; the modifier is in the menus.
[[ "$(entry_value "$root/share/applications/vellmora-game-standin.desktop" NoDisplay)" == true ]] ||
  fail "the stand-in's entry is shown in the menus"
[[ -z "$(entry_value "$root/share/applications/vellmora-modifier.desktop" NoDisplay)" ]] ||
  fail "the modifier's entry is hidden from the menus"

# The AppStream metadata, with the desktop entry its launchable names: warnings and errors fail.
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate-tree --no-net "$stage" >"$stage.log" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$stage.log")"
  rm -f "$stage.log"
else
  echo "SKIPPED: the AppStream check, appstreamcli is not installed"
fi

# A PNG's width and height are the big-endian words at bytes 16 and 20 (the IHDR chunk).
png_word() { od -An -tu1 -j "$2" -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }
svg="$root/share/icons/hicolor/scalable/apps/vellmora-modifier.svg"
for size in "${icon_sizes[@]}"; do
  png="$root/share/icons/hicolor/${size}x${size}/apps/vellmora-modifier.png"
  [[ -f "$png" ]] || continue
  width="$(png_word "$png" 16)"
  height="$(png_word "$png" 20)"
  [[ "$width" == "$size" && "$height" == "$size" ]] ||
    fail "${size}x${size} icon is ${width}x${height}"
  rsvg-convert --width "$size" --height "$size" --format png --output "$stage/fresh.png" "$svg"
  cmp -s "$png" "$stage/fresh.png" ||
    fail "${size}x${size} icon differs from a fresh rendering of the SVG"
done

if ((failures > 0)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "install tree: ${#expected[@]} files as expected"
