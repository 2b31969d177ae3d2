#!/usr/bin/env bash
# Pictures of the window for the README: the drill view with a question, its answer, the
# meaning lines and the author line, and the settings view. They land in the build folder's
# artifacts/ as e2e-drill.png and e2e-settings.png.
source "$(dirname "$0")/lib.sh"
e2e_init screenshots
start_xvfb
start_program
find_main_window

step Return "Enter on 開始 did not start the drill" 2500 "the question"  # 開始
step Return "Enter did not show the answer" 2500 "the answer"  # 下の句
drill="$PIVRA_ARTIFACTS/e2e-drill.png"
xshot grab "$MAIN_WID" "$drill" || fail "cannot grab the drill view"

snapshot
click "$MAIN_WID" 499 193  # 設定 (455,181 + 89x25)
wait_changed "a click on 設定 did not open the settings"
wait_settled 1000 "the settings view"
settings="$PIVRA_ARTIFACTS/e2e-settings.png"
xshot grab "$MAIN_WID" "$settings" || fail "cannot grab the settings view"
cmp -s "$drill" "$settings" && fail "the settings view looks like the drill view"
log "pictures: $drill $settings"

close_window
check_ini_layout
expect_values Round=1
expect_quiet
log "passed"
