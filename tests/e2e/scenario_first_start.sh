#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# First start without a settings file: Enter starts the drill, Enter after the complete question
# shows the answer, Enter marks it wrong; the close button ends the program, which writes the
# whole settings file with the defaults and the started round, also with the settings open.
source "$(dirname "$0")/lib.sh"
e2e_init first_start
start_xvfb
start_program
find_main_window
[[ ! -e "$INI" ]] || fail "a settings file exists before the first close"

# The question is complete once nothing moves for longer than the longest pause between two
# characters (a phrase break at the default 150 ms is 600 ms).
step Return "Enter on 開始 did not start the drill" 2500 "the question"  # 開始
step Return "Enter after the question did not show the answer" 2500 "the answer"  # 下の句
snapshot
press "$MAIN_WID" Return  # はずれ
wait_changed "Enter after the answer did not judge it"
snapshot
click "$MAIN_WID" 499 193  # 設定 (455,181 + 89x25)
wait_changed "a click on 設定 did not open the settings"

close_window
check_ini_layout
# A wrong answer records nothing as correct; the round was started.
args=(SavePref=1 Interval=150 Round=1 Uta1=1 Uta2=1 Uta3=1 Uta4=1 Imi=1 Sakusha=1 Yomijun=1)
for n in {1..100}; do args+=("A$n=0" "B$n=0"); done
expect_values "${args[@]}"
expect_quiet
log "passed"
