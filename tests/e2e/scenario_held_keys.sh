#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Enter held down under the X server's own auto-repeat (xset r rate 250 30) presses one button
# per stroke: on 下の句 it shows the answer and judges nothing; on はずれ it judges one poem; on
# the last judgement of the round the end-of-round box stays open for as long as the key is
# held and after. An X client listening on the same window counts the repeated presses, so the
# scenario fails if no repeat reached the program.
source "$(dirname "$0")/lib.sh"
e2e_init held_keys
need xset x11-xserver-utils
need xev x11-utils

readonly ROUND_OVER='　　　　　詠み終えました。　　　　　'
readonly HOLD_SECONDS=1.0
# At 30 repeats a second after 250 ms, a 1 s hold repeats about 22 times.
readonly MIN_REPEATS=10

# Range 1-25 only, all answered correctly but poems 7 and 8: a round of two poems, fast.
ini=(Uta1=1 Uta2=0 Uta3=0 Uta4=0 Interval=10 Round=1)
for n in {1..25}; do ini+=("A$n=1"); done
ini+=(A7=0 A8=0)
write_ini "${ini[@]}"

start_xvfb
xset r on
xset r rate 250 30
start_program
find_main_window

# hold WID WHAT: Enter goes down on the window that has the keyboard, stays down, comes up. The
# presses that reached window WID in that time are counted by xev (which sees auto-repeat as
# press/release pairs); fewer than MIN_REPEATS + 1 means the test proved nothing.
hold() {
  local wid=$1 what=$2 out="$E2E_DIR/xev.$RANDOM" xev_pid presses i
  xev -id "$wid" -event keyboard >"$out" 2>&1 &
  xev_pid=$!
  # xev prints nothing until an event comes: it is listening once it has connected.
  for ((i = 0; i < 50; i++)); do
    [[ -n "$(xlsclients -l 2>/dev/null | grep -i xev || true)" ]] && break
    sleep 0.1
  done
  sleep 0.2
  log "Enter held for $HOLD_SECONDS s: $what"
  xdotool keydown Return || fail "xdotool keydown failed"
  sleep "$HOLD_SECONDS"
  xdotool keyup Return || fail "xdotool keyup failed"
  sleep 0.3
  kill "$xev_pid" 2>/dev/null || true
  wait "$xev_pid" 2>/dev/null || true
  presses=$(grep -A2 '^KeyPress' "$out" | grep -c 'keysym 0xff0d, Return' || true)
  log "the window received $presses presses of Enter"
  ((presses > MIN_REPEATS)) || fail "only $presses presses of Enter reached the window: no auto-repeat to test with"
}

no_box() {
  [[ -z "$(xdotool search --all --onlyvisible --pid "$APP_PID" --name "^${BOX_TITLE}\$" 2>/dev/null || true)" ]] ||
    fail "a message box is open: $1"
}

xdotool windowfocus --sync "$MAIN_WID" || fail "cannot focus the main window"
step Return "Enter on 開始 did not start the drill" 1000 "the first question"

snapshot
hold "$MAIN_WID" "下の句 of the first poem"
wait_changed "the held Enter did not show the answer"
wait_settled 1000 "the first answer"
no_box "after the held Enter on 下の句"

snapshot
hold "$MAIN_WID" "はずれ of the first poem"
wait_changed "the held Enter did not judge the first poem"
wait_settled 1000 "the second question"
no_box "after the held Enter on はずれ"

snapshot
hold "$MAIN_WID" "下の句 of the second poem"
wait_changed "the held Enter did not show the second answer"
wait_settled 1000 "the second answer"
no_box "after the held Enter on the second 下の句"

# The last judgement opens the end-of-round box while the key is still down. The box takes the
# keyboard, as a window manager gives it to a new window (there is none here), and the repeats
# go on into the box.
log "Enter held on はずれ of the last poem"
xdotool keydown Return || fail "xdotool keydown failed"
box=$(wait_window "$BOX_TITLE" "end-of-round box while Enter is held")
log "message box $box"
xev -id "$box" -event keyboard >"$E2E_DIR/xev.box" 2>&1 &
xev_box=$!
sleep 0.2
xdotool windowfocus --sync "$box" 2>"$E2E_DIR/focus.err" || fail "cannot give the box the keyboard: $(cat "$E2E_DIR/focus.err")"
sleep "$HOLD_SECONDS"
xdotool keyup Return || fail "xdotool keyup failed"
sleep 0.3
kill "$xev_box" 2>/dev/null || true
wait "$xev_box" 2>/dev/null || true
presses=$(grep -A2 '^KeyPress' "$E2E_DIR/xev.box" | grep -c 'keysym 0xff0d, Return' || true)
log "the box received $presses presses of Enter"
((presses > MIN_REPEATS / 2)) || fail "only $presses repeats of Enter reached the box: no auto-repeat to test with"
[[ -n "$(xdotool search --all --onlyvisible --pid "$APP_PID" --name "^${BOX_TITLE}\$" 2>/dev/null || true)" ]] ||
  fail "the held Enter closed the end-of-round box"
expect_box_text "$box" "$ROUND_OVER"
press "$box" Return
wait_no_box

close_window
check_ini_layout
# Two poems judged once each, both wrong: nothing else was pressed.
judged=$(sed -n '/^\[Pivra100\.Record\]\r$/,/^\[Pivra100\]/p' "$INI" | grep -c '^A[0-9]*=' || true)
[[ "$judged" == 2 ]] || fail "$judged poems were judged, not 2"
for n in 7 8; do
  [[ "$(record_value "A$n")" == 1,0 ]] || fail "the record of poem $n is '$(record_value "A$n")', not judged once and wrong"
done
expect_values A7=0 A8=0
expect_quiet
log "passed"
