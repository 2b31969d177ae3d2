#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The display goes away under the program while a verse is being shown, as when the desktop
# session ends without asking it to close: the program ends and has saved the whole settings
# file as things stood.
source "$(dirname "$0")/lib.sh"
e2e_init display_lost
start_xvfb

write_ini Interval=600 Round=4 A3=1
start_program
find_main_window
snapshot
press "$MAIN_WID" Return  # 開始: round 5 begins
wait_changed "Enter on 開始 did not start the drill"
log "stopping the X server"
stop_xvfb
wait_exit 10
check_ini_layout
expect_values Round=5 Interval=600 A3=1
log "passed"
