#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian package as a player does (apt-get install ./the.deb, dependencies resolved
# by apt), starts the installed modifier and the installed game stand-in from their desktop
# entries on a private Xvfb display, waits until the modifier has attached to the stand-in, then
# purges the package and checks that none of its files are left.
#
# It installs into /usr, so it needs root (or sudo) and changes the machine's packages for the
# length of the run; it refuses to run when the package is installed already.
# Before that, lintian (Debian's package checker) must report no error and no warning on the
# package, and appstreamcli must accept its AppStream metadata with the desktop entry it names.
# Usage: tests/package/test-package.sh [PACKAGE.deb]   (without one it runs ./package.sh first)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="${VELLMORA_PACKAGE_BUILD:-$ROOT/build-deb}"

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi
apt_get() {
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o DPkg::Lock::Timeout=300 "$@"
}
now() { date +%s.%N; }
seconds_since() { awk -v start="$1" -v end="$(now)" 'BEGIN { printf "%.1f", end - start }'; }

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

deb="${1:-}"
if [[ -z "$deb" ]]; then
  "$ROOT/package.sh"
  debs=("$BUILD"/vellmora-modifier_*.deb)
  deb="${debs[0]}"
fi
deb="$(realpath "$deb")"
package="$(dpkg-deb -f "$deb" Package)"
package_status() { dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true; }
# Any trace in dpkg's database, configuration files included.
package_known() { [[ -n "$(package_status)" && "$(package_status)" != not-installed ]]; }

if package_known; then
  echo "$package is on this machine already ($(package_status)); this test would purge it." >&2
  echo "Remove it first: sudo apt-get purge $package" >&2
  exit 1
fi

work="$(mktemp -d)"
pids=()
installed_by_us=0
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  pids=()
  # Never leave the package behind, whatever failed.
  if ((installed_by_us)) && package_known; then
    apt_get purge "$package" >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# Stopped from outside, it still purges what it installed.
trap 'exit 1' INT TERM HUP

echo "== the package: $deb ($(stat -c %s "$deb") bytes)"
# Maintainer scripts would run as root on every player's machine: there are none to need.
control_files="$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort)"
scripts="$(grep -Ex 'preinst|postinst|prerm|postrm|config|triggers' <<<"$control_files" || true)"
[[ -z "$scripts" ]] || fail "the package has maintainer scripts: $scripts"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
# The names in Depends, alternatives included, without version constraints.
depends_names="$(tr ',|' '\n' <<<"$depends" | sed 's/(.*)//; s/:any//; s/[[:space:]]//g' | grep -v '^$')"
depends_on() { grep -qx "$1" <<<"$depends_names"; }

echo "== lintian"
if command -v lintian >/dev/null 2>&1; then
  # Errors and warnings fail; info tags are shown (--display-info) but pass.
  if ! lintian --display-info --fail-on error,warning "$deb"; then
    fail "lintian reports errors or warnings"
  fi
else
  echo "SKIPPED: lintian is not installed"
fi

echo "== appstreamcli validate-tree"
if command -v appstreamcli >/dev/null 2>&1; then
  # The unpacked package: the metadata and the desktop entry its launchable names, checked
  # together. Info hints pass; warnings and errors fail.
  dpkg-deb -x "$deb" "$work/tree"
  metainfo=("$work"/tree/usr/share/metainfo/*.metainfo.xml)
  [[ -f "${metainfo[0]}" ]] || fail "the package has no AppStream metadata in /usr/share/metainfo"
  appstreamcli validate --no-net "${metainfo[@]}" || fail "appstreamcli validate rejects ${metainfo[*]##*/}"
  appstreamcli validate-tree --no-net "$work/tree" || fail "appstreamcli validate-tree rejects the package's files"
else
  echo "SKIPPED: appstreamcli is not installed"
fi

echo "== apt-get install $deb"
start="$(now)"
installed_by_us=1
apt_get install "$deb" >"$work/install.log" 2>&1 || {
  cat "$work/install.log" >&2
  echo "FAIL: apt-get install" >&2
  exit 1
}
echo "installed in $(seconds_since "$start") s"
[[ "$(package_status)" == installed ]] || fail "dpkg reports $package as '$(package_status)'"

mapfile -t package_paths < <(dpkg-query -L "$package" | grep -vx '/\.')
package_files=()
for path in "${package_paths[@]}"; do
  if [[ -e "$path" || -L "$path" ]] && [[ ! -d "$path" ]]; then
    package_files+=("$path")
  fi
done
echo "${#package_files[@]} files"

# The package grants no privilege: no file capability, no set-user or set-group id bit.
for file in "${package_files[@]}"; do
  capabilities="$(getcap "$file")"
  [[ -z "$capabilities" ]] || fail "the package grants a capability: $capabilities"
  [[ ! -u "$file" && ! -g "$file" ]] || fail "$file is set-user-id or set-group-id"
done

# Every library the installed programs load comes from a package named in Depends: each one
# they link (dpkg-shlibdeps' work), the xcb platform plugin Qt opens at run time, and the font
# fontconfig picks for Chinese text.
# dpkg is asked once for all paths (each question reads its whole file list). The loader may
# find a library under /lib where dpkg knows it under /usr/lib, or the reverse: both are asked.
declare -A owner_by_path
libraries=()
library_paths=()
for program in /usr/bin/vellmora-modifier /usr/bin/vellmora-game-standin; do
  needed="$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
  loaded="$(ldd "$program")"
  for library in $needed; do
    # "libX.so.1 => /usr/lib/.../libX.so.1 (0x...)", and the loader as "/lib64/ld-linux... (0x...)".
    path="$(awk -v name="$library" '$1 == name { print $3 } $1 ~ ("/" name "$") { print $1 }' \
      <<<"$loaded")"
    libraries+=("$program:$library")
    library_paths+=("$path")
  done
done
xcb_plugin_path="$(find /usr/lib -path '*/qt6/plugins/platforms/libqxcb.so' -print -quit)"
chinese_font="$(fc-match -f '%{file}' ':lang=zh-cn')"
questions=()
for path in "${library_paths[@]}" "$xcb_plugin_path" "$chinese_font"; do
  if [[ -n "$path" ]]; then
    questions+=("$path" "/usr$path" "${path#/usr}")
  fi
done
# Lines read "libx11-6:amd64: /usr/lib/...", or "a:amd64, b:i386: /path" for a shared path.
while IFS= read -r line; do
  owners="${line%%: /*}"
  owner_by_path["/${line#*: /}"]="${owners%%[:,]*}"
done < <(dpkg-query -S "${questions[@]}" 2>/dev/null || true)
owner_of() {
  local path="$1" candidate
  [[ -n "$path" ]] || return 0
  for candidate in "$path" "/usr$path" "${path#/usr}"; do
    if [[ -n "${owner_by_path[$candidate]:-}" ]]; then
      echo "${owner_by_path[$candidate]}"
      return
    fi
  done
}
for i in "${!libraries[@]}"; do
  program="${libraries[i]%%:*}"
  library="${libraries[i]#*:}"
  owner="$(owner_of "${library_paths[i]}")"
  if [[ -z "$owner" ]]; then
    fail "$program links $library (${library_paths[i]}), which no installed package holds"
  elif ! depends_on "$owner"; then
    fail "$program links $library from $owner, which Depends does not name"
  fi
done
xcb_plugin="$(owner_of "$xcb_plugin_path")"
depends_on "$xcb_plugin" || fail "Qt's xcb platform plugin comes from '$xcb_plugin', not in Depends"
font_owner="$(owner_of "$chinese_font")"
depends_on "$font_owner" ||
  fail "the Chinese font $chinese_font comes from '$font_owner', not in Depends"

echo "== the installed programs on Xvfb"
# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
display="$(head -n 1 "$work/display")"
if [[ -z "$display" ]]; then
  echo "FAIL: Xvfb did not start" >&2
  exit 1
fi

# Started as a menu or a demo starts them: the Exec line of each installed entry, from /, with
# nothing of the build tree on the path or in the environment.
exec_line() { sed -n 's/^Exec=//p' "/usr/share/applications/$1.desktop" | head -n 1; }
run_installed() {
  local log="$1"
  shift
  (cd / && exec env -i PATH=/usr/bin:/bin HOME="$work" DISPLAY=":$display" \
    QT_LOGGING_RULES="vellmora.attach.info=true" "$@") >"$log" 2>&1 &
  pids+=($!)
}
read -r -a standin_command <<<"$(exec_line vellmora-game-standin)"
read -r -a modifier_command <<<"$(exec_line vellmora-modifier)"
run_installed "$work/standin.log" "${standin_command[@]}"
standin_pid=${pids[-1]}
run_installed "$work/modifier.log" "${modifier_command[@]}"
modifier_pid=${pids[-1]}

start="$(now)"
attached=0
for _ in $(seq 600); do
  if grep -q "VellmoraV1.2版运行中" "$work/modifier.log"; then
    attached=1
    break
  fi
  kill -0 "$modifier_pid" 2>/dev/null || break
  sleep 0.1
done
if ((attached)); then
  echo "attached after $(seconds_since "$start") s: $(grep -m1 'VellmoraV1.2版运行中' "$work/modifier.log")"
else
  fail "the installed modifier did not attach to the installed stand-in; its log:"
  sed 's/^/  /' "$work/modifier.log" >&2
  echo "  the stand-in's log:" >&2
  sed 's/^/  /' "$work/standin.log" >&2
fi
for pid_and_program in "$modifier_pid:/usr/bin/vellmora-modifier" \
  "$standin_pid:/usr/bin/vellmora-game-standin"; do
  pid="${pid_and_program%%:*}"
  program="${pid_and_program#*:}"
  running="$(readlink "/proc/$pid/exe" 2>/dev/null || echo "no process")"
  [[ "$running" == "$program" ]] || fail "process $pid runs $running, not $program"
done
DISPLAY=":$display" xdotool search --onlyvisible --pid "$modifier_pid" >/dev/null ||
  fail "the installed modifier shows no window"

for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
  kill "${pids[i]}" 2>/dev/null || true
  wait "${pids[i]}" 2>/dev/null || true
done
pids=()

echo "== apt-get purge $package"
start="$(now)"
apt_get purge "$package" >"$work/purge.log" 2>&1 || {
  cat "$work/purge.log" >&2
  fail "apt-get purge"
}
echo "purged in $(seconds_since "$start") s"
installed_by_us=0
! package_known || fail "after the purge dpkg reports '$(package_status)'"
for file in "${package_files[@]}"; do
  [[ ! -e "$file" && ! -L "$file" ]] || fail "left behind: $file"
done
# Folders only this package needed go too; those other packages hold stay.
remaining_folders=()
for path in "${package_paths[@]}"; do
  if [[ -d "$path" ]]; then
    remaining_folders+=("$path")
  fi
done
if ((${#remaining_folders[@]} > 0)); then
  held="$(dpkg-query -S "${remaining_folders[@]}" 2>/dev/null | sed 's/^.*: \//\//' || true)"
  for path in "${remaining_folders[@]}"; do
    grep -qxF "$path" <<<"$held" || fail "folder left behind: $path"
  done
fi

if ((failures > 0)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "package test passed"
