#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The review log under a real X server: each judgement by Enter is a row in the database
# before the next poem is on screen, with the key's own time for the reaction; a kill -9 in
# the middle of the round leaves every row before it, and the next start reads it.
source "$(dirname "$0")/lib.sh"
e2e_init review_log
need sqlite3 sqlite3

write_ini Interval=10
DB="$E2E_DIR/Pivra100.reviews.sqlite"
rows() { sqlite3 "$DB" "SELECT count(*) FROM judgement" 2>/dev/null || echo none; }

start_xvfb
start_program
find_main_window
step Return "Enter on 開始 did not start the drill" 1000 "the first question"  # 開始
for n in 1 2 3; do
  step Return "Enter did not show the answer of poem $n" 1000 "the answer $n"  # 下の句
  step Return "Enter on はずれ did not bring the next poem after $n" 1000 "question $((n + 1))"  # はずれ
  [[ "$(rows)" == "$n" ]] || fail "after $n judgements the log holds $(rows) rows"
done
log "kill -9 with the fourth poem on screen"
kill -KILL "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
[[ "$(rows)" == 3 ]] || fail "after the kill the log holds $(rows) rows, not 3"
bad=$(sqlite3 "$DB" "SELECT count(*) FROM judgement WHERE correct != 0 OR source != 'drill' OR reading_order != 'A'
                     OR handler_time != 0 OR reaction_ms IS NULL OR reaction_ms <= 0 OR reaction_ms > 60000
                     OR kana < 0 OR day != date('now', 'localtime')")
[[ "$bad" == 0 ]] || fail "$bad rows do not hold what was judged: $(sqlite3 "$DB" 'SELECT * FROM judgement')"
mode=$(stat -c %a "$DB")
[[ "$mode" == 600 ]] || fail "the log's mode is $mode"
# The poems logged are three different ones, asked in the order they were judged.
[[ "$(sqlite3 "$DB" 'SELECT count(DISTINCT poem) FROM judgement')" == 3 ]] || fail "the same poem logged twice"

log "second start on the same log"
start_program
find_main_window
step Return "Enter on 開始 did not start the drill again" 1000 "the question"
step Return "Enter did not show the answer" 1000 "the answer"
step Return "Enter on はずれ did not judge" 1000 "the next question"
[[ "$(rows)" == 4 ]] || fail "the log holds $(rows) rows after the next start's judgement"
log "reaction times: $(sqlite3 "$DB" 'SELECT group_concat(reaction_ms) FROM judgement')"
close_window
expect_quiet
log "passed"
