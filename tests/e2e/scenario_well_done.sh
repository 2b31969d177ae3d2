#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# One poem left in a single range, at a fast pace: start, answer, a click on 正解 ends the round
# with the well-done message; the close button saves it as answered. Started again on the same
# file, Enter on 開始 announces the restart from the beginning.
source "$(dirname "$0")/lib.sh"
e2e_init well_done

readonly WELL_DONE='　　　　　詠み終えました。よく出来ました。　　　　　'
readonly RESTART='　　　　　もう一度はじめからやり直します。　　　　　'

# Range 1-25 only, all of it answered correctly but poem 7.
ini=(Uta1=1 Uta2=0 Uta3=0 Uta4=0 Interval=10 Round=1)
for n in {1..25}; do ini+=("A$n=1"); done
ini+=(A7=0)
write_ini "${ini[@]}"

start_xvfb
start_program
find_main_window
step Return "Enter on 開始 did not start the drill" 1000 "the question"  # 開始
step Return "Enter did not show the answer" 1000 "the answer"  # 下の句
click "$MAIN_WID" 228 223  # 正  解 (174,207 + 108x32)
box=$(wait_window "$BOX_TITLE" "message box after the last poem")
log "message box $box"
expect_box_text "$box" "$WELL_DONE"
press "$box" Return
wait_no_box
close_window
check_ini_layout
args=(Round=2 Uta1=1 Uta2=0 Uta3=0 Uta4=0 Interval=10)
for n in {1..25}; do args+=("A$n=1"); done
expect_values "${args[@]}"
# 成績: poem 7 judged once, correct, its answer asked for after all 17 kana of the question.
[[ "$(record_value A7)" == "1,1,17,17" ]] || fail "the record of poem 7 is '$(record_value A7)', not 1,1,17,17"

log "second start on the same file"
start_program
find_main_window
press "$MAIN_WID" Return  # 開始
box=$(wait_window "$BOX_TITLE" "message box at the start of a finished range")
log "message box $box"
expect_box_text "$box" "$RESTART"
press "$box" Return
wait_no_box
close_window
check_ini_layout
# The restart cleared the results and began the first round again.
args=(Round=1)
for n in {1..100}; do args+=("A$n=0"); done
expect_values "${args[@]}"
# The restart clears the results, not the record.
[[ "$(record_value A7)" == "1,1,17,17" ]] || fail "the restart changed the record of poem 7"
expect_quiet
log "passed"
