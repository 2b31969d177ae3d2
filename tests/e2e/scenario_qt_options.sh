#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The program takes no command-line arguments, and Qt's own options on its command line change
# nothing: started with -reverse, or with -style, -qwindowtitle and -qwindowgeometry, the window
# has its own title and size and looks exactly as when started plainly.
source "$(dirname "$0")/lib.sh"
e2e_init qt_options
start_xvfb

# shot NAME: the first picture of the window, once it has settled; then the program is closed.
shot() {
  find_main_window
  xshot grab "$MAIN_WID" "$E2E_DIR/$1.png" || fail "cannot grab the main window"
  close_window
}

start_program
shot plain

for args in "-reverse" "-style windows -qwindowtitle Mirrored -qwindowgeometry 300x200+0+0"; do
  read -r -a PROGRAM_ARGS <<<"$args"
  log "started with: $args"
  start_program
  shot options
  if ! cmp -s "$E2E_DIR/plain.png" "$E2E_DIR/options.png"; then
    cp "$E2E_DIR/plain.png" "$PIVRA_ARTIFACTS/e2e-qt_options-plain.png"
    cp "$E2E_DIR/options.png" "$PIVRA_ARTIFACTS/e2e-qt_options-differs.png"
    fail "started with '$args', the window looks different (e2e-qt_options-differs.png against e2e-qt_options-plain.png)"
  fi
done
expect_quiet
log "passed"
