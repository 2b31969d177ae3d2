#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The signals that end a program from outside (SIGTERM from a shutdown or kill, SIGHUP from a
# closed terminal, SIGINT from Ctrl+C), sent while a verse is being shown at the slowest pace
# and while a message box waits: the program ends promptly with status 0 and has saved the whole
# settings file as things stood.
source "$(dirname "$0")/lib.sh"
e2e_init signals
start_xvfb

finished_range=(Uta1=1 Uta2=0 Uta3=0 Uta4=0 Round=3)
for n in {1..25}; do finished_range+=("A$n=1"); done

# signal | what is on screen when it arrives
cases=("TERM|display" "HUP|display" "INT|display" "TERM|box")
for c in "${cases[@]}"; do
  signal=${c%%|*}
  during=${c#*|}
  log "SIG$signal during a $during"
  rm -f "$INI"
  : >"$E2E_DIR/app.stderr"
  if [[ "$during" == display ]]; then
    write_ini Interval=600 Round=0
  else
    write_ini "${finished_range[@]}"
  fi
  start_program
  find_main_window
  snapshot
  press "$MAIN_WID" Return  # 開始
  if [[ "$during" == display ]]; then
    # The first change is the question field being cleared for the verse; at 600 ms a
    # character the verse then takes well over ten seconds.
    wait_changed "Enter on 開始 did not start the drill"
  else
    # Every poem of the range is done: the restart message box.
    box=$(wait_window "$BOX_TITLE" "restart message box")
    log "message box $box"
  fi
  kill -"$signal" "$APP_PID"
  # A pause at a phrase break is at most four characters long (2.4 s here).
  wait_exit 10
  [[ "$APP_STATUS" == 0 ]] || fail "SIG$signal ended the program with status $APP_STATUS"
  check_ini_layout
  if [[ "$during" == display ]]; then
    expect_values Round=1 Interval=600
  else
    # The restart was not carried out: the window had been closed when the box went away.
    expect_values "${finished_range[@]}"
  fi
  expect_quiet
done
log "passed"
