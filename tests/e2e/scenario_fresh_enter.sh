#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A round ended by Enter on はずれ while the question is still being shown after an early answer:
# the end-of-round box that opens inside the suspended display is closed by the very next
# Enter, every time. (Enter goes down and up on the window while the box opens: the toolkit
# drops the release behind the box, and the next stroke must still count as a new one.)
source "$(dirname "$0")/lib.sh"
e2e_init fresh_enter

readonly ROUNDS=5
# Range 1-25 with every poem correct but poem 1: a round of one poem, asked again each round
# (it is judged wrong). At Interval 100 the rest of the question takes about 2 s after the
# answer.
ini=(Uta1=1 Uta2=0 Uta3=0 Uta4=0 Interval=100 Round=1)
for n in {2..25}; do ini+=("A$n=1"); done
write_ini "${ini[@]}"

start_xvfb
start_program
find_main_window

for ((r = 1; r <= ROUNDS; r++)); do
  log "round $r"
  snapshot
  press "$MAIN_WID" Return  # 開始
  wait_changed "Enter on 開始 did not start round $r"
  sleep 0.3
  press "$MAIN_WID" Return  # 下の句, early
  # The answer (14 kana and a phrase break at Interval 100) is shown by then; the question
  # resumes for about 2 s more. 正解 has the focus; Tab goes on to はずれ.
  sleep 2.2
  press "$MAIN_WID" Tab
  press "$MAIN_WID" Return  # はずれ: the round is over
  box=$(wait_window "$BOX_TITLE" "end-of-round box of round $r")
  expect_box_text "$box" '　　　　　詠み終えました。　　　　　'
  press "$box" Return
  for ((i = 0; i < 30; i++)); do
    [[ -z "$(xdotool search --all --onlyvisible --pid "$APP_PID" --name "^${BOX_TITLE}\$" 2>/dev/null || true)" ]] && break
    sleep 0.1
  done
  ((i < 30)) || fail "the first Enter on the box of round $r did not close it"
  wait_settled 800 "the drill after round $r"
done

close_window
[[ "$(record_value A1)" == "$ROUNDS,0" ]] || fail "poem 1: '$(record_value A1)', not judged wrong $ROUNDS times"
expect_quiet
log "passed"
