#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the window for the user's guide and the README, taken from the real program on
# a private Xvfb: the drill view with a question, its answer, the meaning lines and the author
# line, and the settings view, and the 成績 window of a learner part of the way through (by
# number, by 決まり字, by day, and the page 復習 of 今日の復習). Run by `make screenshots` (the
# build's `screenshots` target), which writes docs/screenshot-drill.png, docs/screenshot-settings.png,
# docs/screenshot-record.png, docs/screenshot-record-kimariji.png, docs/screenshot-record-days.png and
# docs/screenshot-record-review.png.
#
# Environment (set by the target): PIVRA_EXE, E2E_CLOSE, E2E_XSHOT, PIVRA_ARTIFACTS, and
# PIVRA_SCREENSHOTS, the folder that receives the pictures.
source "$(dirname "$0")/../tests/e2e/lib.sh"
e2e_init screenshots
[[ -n "${PIVRA_SCREENSHOTS:-}" ]] || fail "PIVRA_SCREENSHOTS does not name the folder for the pictures"
mkdir -p "$PIVRA_SCREENSHOTS"
start_xvfb

# A learner some rounds in: poems 1-40 and a few more known, most of them early.
correct=()
for n in $(seq 1 40) 44 52 57 61 70 77 87 99; do correct+=("A$n=1"); done
write_ini Round=6 "${correct[@]}"
{
  printf '[Pivra100.Record]\r\n'
  for n in $(seq 1 40) 44 52 57 61 70 77 87 99; do
    kana=$(( (n * 7) % 9 + 1 ))
    printf 'A%d=%d,1,%d,%d\r\n' "$n" $(( n % 3 + 1 )) "$kana" "$kana"
  done
  for n in 41 42 43 45 46 47 48 49 50; do printf 'A%d=2,0\r\n' "$n"; done
  # Missed since they were right: the last judgement beside the counts.
  for n in 7 21 33; do printf 'A%d.last=%d,0\r\n' "$n" $(( n % 3 + 1 )); done
  # Some days of practice in the last weeks.
  printf '[Pivra100.History]\r\n'
  for back in 27 24 23 20 16 13 12 9 6 5 3 2 1 0; do
    judged=$(( (back * 7) % 11 + 8 ))
    printf '%s=%d,%d,%d,0,0,0\r\n' "$(date -d "-$back days" +%F)" "$judged" $(( judged * 2 / 3 )) $(( judged / 4 ))
  done
} >>"$INI"
# The review log of the same learner: poems 1-50 judged in the last weeks, falling due from two
# days ago to a week ahead (the log's layout as core/log/ReviewLog.cpp makes it).
{
  cat <<'SQL'
PRAGMA application_id=1349939809; PRAGMA user_version=1;
CREATE TABLE judgement(id INTEGER PRIMARY KEY, utc TEXT NOT NULL, day TEXT NOT NULL,
 reading_order TEXT NOT NULL CHECK (reading_order IN ('A','B')), poem INTEGER NOT NULL CHECK (poem BETWEEN 1 AND 100),
 correct INTEGER NOT NULL CHECK (correct IN (0,1)), kana INTEGER NOT NULL, kimariji INTEGER NOT NULL, reaction_ms INTEGER,
 handler_time INTEGER NOT NULL DEFAULT 0 CHECK (handler_time IN (0,1)), source TEXT NOT NULL, difficulty REAL NOT NULL,
 stability REAL NOT NULL, due TEXT NOT NULL);
CREATE INDEX judgement_poem ON judgement(reading_order, poem, id);
CREATE INDEX judgement_day ON judgement(day);
BEGIN;
SQL
  for n in $(seq 1 50); do
    back=$(( (n * 5) % 14 + 1 ))
    ahead=$(( (n * 3) % 10 - 2 ))
    day=$(date -d "-$back days" +%F)
    stability=$(( back + ahead ))
    (( stability < 1 )) && stability=1
    printf "INSERT INTO judgement VALUES(NULL,'%sT12:00:00Z','%s','A',%d,%d,%d,3,%d,0,'review',5.0,%d,'%s');\n" \
      "$day" "$day" "$n" $(( n % 7 != 0 )) $(( n % 5 + 2 )) $(( 900 + (n * 137) % 2400 )) "$stability" \
      "$(date -d "$ahead days" +%F)"
  done
  echo 'COMMIT;'
} | sqlite3 "$(dirname "$INI")/Pivra100.reviews.sqlite" || fail "cannot write the review log"

start_program
find_main_window

step Return "Enter on 開始 did not start the drill" 2500 "the question"  # 開始
step Return "Enter did not show the answer" 2500 "the answer"  # 下の句
drill="$E2E_DIR/drill.png"
xshot grab "$MAIN_WID" "$drill" || fail "cannot grab the drill view"

snapshot
click "$MAIN_WID" 499 193  # 設定 (455,181 + 89x25)
wait_changed "a click on 設定 did not open the settings"
wait_settled 1000 "the settings view"
settings="$E2E_DIR/settings.png"
xshot grab "$MAIN_WID" "$settings" || fail "cannot grab the settings view"
cmp -s "$drill" "$settings" && fail "the settings view looks like the drill view"

snapshot
click "$MAIN_WID" 492 190  # Cancel (5,101 on the window + 450,76 + 75x26)
wait_changed "a click on Cancel did not close the settings"
press "$MAIN_WID" F2
record_wid=$(wait_window "成績" "成績 window")
xshot settle "$record_wid" 500 $((WAIT_SECONDS * 1000)) || fail "the 成績 window never settled"
record="$E2E_DIR/record.png"
xshot grab "$record_wid" "$record" || fail "cannot grab the 成績 window"
# The arrangement switch: 決まり字順 and 日ごとの記録 in the row at the top.
click "$record_wid" 475 20
xshot waitchange "$record_wid" "$record" $((WAIT_SECONDS * 1000)) || fail "a click on 決まり字順 changed nothing"
xshot settle "$record_wid" 500 $((WAIT_SECONDS * 1000)) || fail "the arrangement by 決まり字 never settled"
kimariji="$E2E_DIR/record-kimariji.png"
xshot grab "$record_wid" "$kimariji" || fail "cannot grab the arrangement by 決まり字"
click "$record_wid" 580 20
xshot waitchange "$record_wid" "$kimariji" $((WAIT_SECONDS * 1000)) || fail "a click on 日ごとの記録 changed nothing"
xshot settle "$record_wid" 500 $((WAIT_SECONDS * 1000)) || fail "the chart never settled"
days="$E2E_DIR/record-days.png"
xshot grab "$record_wid" "$days" || fail "cannot grab the chart"
click "$record_wid" 620 20  # 復習
xshot waitchange "$record_wid" "$days" $((WAIT_SECONDS * 1000)) || fail "a click on 復習 changed nothing"
xshot settle "$record_wid" 500 $((WAIT_SECONDS * 1000)) || fail "the page 復習 never settled"
review="$E2E_DIR/record-review.png"
xshot grab "$record_wid" "$review" || fail "cannot grab the page 復習"
press "$record_wid" Escape

close_window
cp "$drill" "$PIVRA_SCREENSHOTS/screenshot-drill.png"
cp "$settings" "$PIVRA_SCREENSHOTS/screenshot-settings.png"
cp "$record" "$PIVRA_SCREENSHOTS/screenshot-record.png"
cp "$kimariji" "$PIVRA_SCREENSHOTS/screenshot-record-kimariji.png"
cp "$days" "$PIVRA_SCREENSHOTS/screenshot-record-days.png"
cp "$review" "$PIVRA_SCREENSHOTS/screenshot-record-review.png"
log "pictures: $PIVRA_SCREENSHOTS/screenshot-{drill,settings,record,record-kimariji,record-days,record-review}.png"
