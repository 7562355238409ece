# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Is the game's window on the X display $DISPLAY? Sourced by run.sh, which starts the game
# stand-in only when it is not, so that a player whose game runs gets the modifier alone.
#
# The game's window is one whose title contains "QRX7A--NORVANTA.sh" and whose class is the
# game's own or one that Wine or Proton give a Windows program's window ("qrx7a.exe",
# "steam_app_<id>", "steam_proton"), as the modifier finds it; it counts when it is shown
# (mapped) or minimised by a window manager (WM_STATE Iconic).
#
# vellmora_game_window_present: 0 when there is one, 1 when there is none, 2 when the display
# cannot be asked (no xwininfo, or no display).

VELLMORA_GAME_WINDOW_TEXT="QRX7A--NORVANTA.sh"

vellmora_game_window_class_fits() {
  local class="${1,,}"
  [[ "$class" == "${VELLMORA_GAME_WINDOW_TEXT,,}" || "$class" == steam_proton ||
    "$class" == steam_app_* || ("$class" == *.exe && ${#class} -gt 4) ]]
}

vellmora_game_window_present() {
  local tree
  command -v xwininfo >/dev/null 2>&1 || return 2
  tree="$(xwininfo -root -tree 2>/dev/null)" || return 2
  # Lines read: 0x1a00007 "title": ("res_name" "res_class")  640x480+0+0  +0+0. The title there
  # is missing when _NET_WM_NAME is not UTF8_STRING; xprop below reads both names.
  local pattern='^[[:space:]]*(0x[0-9a-fA-F]+) .*: \("[^"]*" "([^"]*)"\)'
  local line id
  while IFS= read -r line; do
    [[ "$line" =~ $pattern ]] || continue
    id="${BASH_REMATCH[1]}"
    vellmora_game_window_class_fits "${BASH_REMATCH[2]}" || continue
    xprop -id "$id" _NET_WM_NAME WM_NAME 2>/dev/null |
      grep -qF -- "$VELLMORA_GAME_WINDOW_TEXT" || continue
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' ||
      xprop -id "$id" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; then
      return 0
    fi
  done <<<"$tree"
  return 1
}
