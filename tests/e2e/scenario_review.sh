#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# 今日の復習 by keys under a real X server: F3 on the waiting drill asks today's new poems of
# the set (青, two a day: poems 3 and 5); both missed come back in the next round, right there;
# every answer is a row of the review in the log; F3 once more says that nothing is left and
# when the next poem is due (tomorrow); the drill's keys come out as they went in.
source "$(dirname "$0")/lib.sh"
e2e_init review
need sqlite3 sqlite3

drill=(Interval=10 Round=2 Uta1=1 Uta2=0 Uta3=0 Uta4=0)
write_ini "${drill[@]}"
printf '[Pivra100.Review]\r\nSet=colour1\r\nRetention=90\r\nNewPerDay=2\r\n' >>"$INI"
DB="$E2E_DIR/Pivra100.reviews.sqlite"
rows() { sqlite3 "$DB" "SELECT group_concat(poem || ':' || correct || ':' || source, ' ') FROM judgement" 2>/dev/null; }

# Closes the message box that says TEXT with Enter.
answer_box() {
  local box
  box=$(wait_window "$BOX_TITLE" "the box '$1'")
  expect_box_text "$box" "$1"
  press "$box" Return
  wait_no_box
}

start_xvfb
start_program
find_main_window
step F3 "F3 on the waiting drill did not start the review" 500 "the review's first question"
for n in 1 2; do
  step Return "Enter did not show the answer of poem $n" 500 "the answer $n"  # 下の句
  press "$MAIN_WID" Return  # はずれ
  # The next question shown whole: an Enter during it would answer early.
  ((n == 2)) || wait_settled 500 "the next question"
  if ((n == 1)); then
    # Poem 3 or 5, judged as the review's: F3 started the review, not 開始 the drill.
    [[ "$(rows)" =~ ^[35]:0:review$ ]] || fail "after the first answer the log holds '$(rows)'"
  fi
done
answer_box '　　　　　詠み終えました。　　　　　'
wait_settled 500 "the review waiting for its next round"
log "round 1: $(rows)"
step Return "Enter on 開始 did not start the review's second round" 500 "round 2"  # 開始
for n in 1 2; do
  step Return "Enter did not show the answer of poem $n in round 2" 500 "the answer $n"  # 下の句
  press "$MAIN_WID" shift+Tab
  press "$MAIN_WID" Return  # 正解
  ((n == 2)) || wait_settled 500 "the next question"
done
answer_box '今日の復習を終えました。'
wait_settled 500 "the drill back"

# Nothing left today: tomorrow is the next day (both poems were new today).
weekdays=(月 火 水 木 金 土 日)
tomorrow="$(date -d tomorrow +%Y)年$(date -d tomorrow +%-m)月$(date -d tomorrow +%-d)日（${weekdays[$(date -d tomorrow +%u) - 1]}）"
press "$MAIN_WID" F3
answer_box "今日の復習はありません。次は明日、${tomorrow}です。"

close_window
got=$(rows)
log "rows: $got"
# Round 1: 3 and 5 missed, in either order; round 2: both right.
[[ "$got" =~ ^(3:0:review\ 5:0:review|5:0:review\ 3:0:review)\ (3:1:review\ 5:1:review|5:1:review\ 3:1:review)$ ]] ||
  fail "the log holds '$got', not poems 3 and 5 missed and then right, each as the review's"
expect_values "${drill[@]}"
for n in {1..25}; do expect_values "A$n=0"; done
expect_quiet
log "passed"
