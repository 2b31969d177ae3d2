#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The settings view with the real Orca listening: each control is read by its own name, role
# and value at the control itself when it takes the focus. The view is opened and every setting
# reached by keyboard (the window's menu on Shift+F10, Tab between OK and Cancel); the pace
# field, which the keyboard does not reach, is clicked, and 初期化する is pressed with the
# mouse and let go beside it, so that it takes the focus without resetting anything.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/orca_lib.sh"
orca_session orca_settings "$@"
e2e_init orca_settings
orca_wait_alone
write_ini Uta2=0

start_xvfb
start_orca
start_program
find_main_window
xdotool windowfocus --sync "$MAIN_WID" || fail "cannot focus the main window"
wait_spoken '開始 push button' "the start button"

# The keyboard stays with the window (no window manager, nothing else to take it): the keys go
# to it or to its open menu. Focusing the window again while its menu is open would tell Orca
# that the window was activated anew.
key() {
  log "key $*"
  xdotool key "$@" || fail "xdotool key $* failed"
}
# expect_said TEXT...: after utterance $from, Orca says each TEXT as a whole utterance, one
# right after the other.
expect_said() {
  local end=$((SECONDS + WAIT_SECONDS)) want
  want=$(printf '%s\n' "$@")
  while ((SECONDS < end)); do
    spoken_since "$from" | grep -qxF -- "$1" && break
    sleep 0.1
  done
  sleep 0.2  # the utterances that follow it
  local got
  got=$(spoken_since "$from" | grep -xF -A $(($# - 1)) -- "$1" | head -n $# || true)
  [[ "$got" == "$want" ]] || fail "Orca did not say '$*' (it said: $(spoken_since "$from" | tr '\n' '|'))"
  from=$(said)
}
# The window's menu: Shift+F10; Orca reads its first entry, then the window, which counts as
# activated again when its menu opens (no window manager runs).
readonly FRAME='ピヴラ   version 1.2 frame.'
open_menu() {
  from=$(said)
  key shift+F10
  wait_spoken "$1" "the menu's first entry"
  wait_spoken "$FRAME" "the window under its menu"
}
# The entries of the settings view's menu, in order.
readonly ENTRIES=('詠む速さ: ' 1-25首 26-50首 51-75首 76-100首 上の句から読む 下の句から読む（逆順）
  正解結果を記録する 歌の意味を表示する 作者を表示する 初期化する OK Cancel)
# step_to WHAT KEY: KEY moves to a menu entry, which Orca reads before the next key. Keys typed
# faster than Orca reads leave it behind: it then takes a focus that has moved meanwhile for its
# own, without a word. So does a key pressed while it holds the window itself for the focus,
# as it does right after the menu opened; the first move within the menu ends that.
step_to() {
  from=$(said)
  key "$2"
  wait_spoken "$1" "the entry $1"
}
# menu_choose N: the menu's entry N chosen as a user does it: Down until it is the selected one,
# then Enter.
menu_choose() {
  open_menu "${ENTRIES[0]}"
  local i
  if (($1 == 0)); then
    step_to "${ENTRIES[1]}" Down
    step_to "${ENTRIES[0]}" Up
  fi
  for ((i = 1; i <= $1; i++)); do step_to "${ENTRIES[i]}" Down; done
  from=$(said)
  key Return
}

# The settings view through the menu: 設定 is its first entry; OK takes the focus.
open_menu '設定.'
step_to '成績…' Down
step_to '設定.' Up
from=$(said)
key Return
expect_said 'OK push button.'

# The pace: its entry opens a small input; 151 typed in, the track bar takes the focus.
menu_choose 0
expect_said 'ミリ秒 (0～600) 150 spin button.'
key ctrl+a 1 5 1 Return
for ((i = 0; i < WAIT_SECONDS * 10; i++)); do
  [[ -z "$(xdotool search --all --onlyvisible --pid "$APP_PID" --name '^詠む速さ$' 2>/dev/null || true)" ]] && break
  sleep 0.1
done
# No window manager runs to give the window back the keyboard once the input has closed.
xdotool windowfocus --sync "$MAIN_WID" || fail "cannot focus the main window"
expect_said '詠む速さ slider 151.'
# The pace field shows the track bar's position: its name, then the number whole.
click "$MAIN_WID" 250 120
expect_said '詠む速さ（ミリ秒） read only text.' '151.'
# Tab goes from there to OK, and then between OK and Cancel only, each read by its name.
key Tab
expect_said 'OK push button.'
key Tab
expect_said 'Cancel push button.'
key Tab
expect_said 'OK push button.'

# The range boxes, the three flags and a reading order: each entry sets its control, which then
# holds the focus and is read with its new state (a radio button's name and state are two
# utterances).
declare -a entries=(
  '1 1-25首 check box not checked.'
  '2 26-50首 check box checked.'
  '3 51-75首 check box not checked.'
  '4 76-100首 check box not checked.'
  '7 正解結果を記録する check box not checked.'
  '8 歌の意味を表示する check box not checked.'
  '9 作者を表示する check box not checked.'
  '6 下の句から読む（逆順）|selected radio button'
)
for e in "${entries[@]}"; do
  menu_choose "${e%% *}"
  IFS='|' read -r -a said_lines <<<"${e#* }"
  expect_said "${said_lines[@]}"
done
# The other reading order by the arrow key, from the radio button with the focus.
key Left
expect_said '上の句から読む.' 'selected radio button'

# 初期化する takes the focus on the press; let go beside it, it resets nothing.
log "初期化する pressed and let go beside it"
xdotool mousemove --window "$MAIN_WID" --sync 80 167 mousedown 1 || fail "cannot press 初期化する"
expect_said '初期化する push button.'
xdotool mousemove --window "$MAIN_WID" --sync 80 235 mouseup 1 || fail "cannot let go of the mouse button"
key Tab
expect_said 'OK push button.'
key Tab
expect_said 'Cancel push button.'
# Cancel leaves the focus to the window and the settings as they were.
key Return
wait_spoken "$FRAME" "the window after Cancel"

close_window
stop_orca
expect_values Interval=150 Uta1=1 Uta2=0 SavePref=1 Yomijun=1
expect_only_bridge_lines
log "passed"
