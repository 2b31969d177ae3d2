#!/usr/bin/env bash
# Pictures of the window for the README, taken from the real program on a private Xvfb: the
# drill view with a question, its answer, the meaning lines and the author line, and the
# settings view. Run by `make screenshots` (the build's `screenshots` target), which writes
# docs/screenshot-drill.png and docs/screenshot-settings.png.
#
# Environment (set by the target): PIVRA_EXE, E2E_CLOSE, E2E_XSHOT, PIVRA_ARTIFACTS, and
# PIVRA_SCREENSHOTS, the folder that receives the pictures.
source "$(dirname "$0")/../tests/e2e/lib.sh"
e2e_init screenshots
[[ -n "${PIVRA_SCREENSHOTS:-}" ]] || fail "PIVRA_SCREENSHOTS does not name the folder for the pictures"
mkdir -p "$PIVRA_SCREENSHOTS"
start_xvfb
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

close_window
cp "$drill" "$PIVRA_SCREENSHOTS/screenshot-drill.png"
cp "$settings" "$PIVRA_SCREENSHOTS/screenshot-settings.png"
log "pictures: $PIVRA_SCREENSHOTS/screenshot-drill.png $PIVRA_SCREENSHOTS/screenshot-settings.png"
