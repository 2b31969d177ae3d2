#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program with a settings file it may not write, and with a writable one in a folder
# it may not write. Run as root, the program runs as nobody (root may write anything).
#  - write-protected file, window closed: the error box names the file, one line on stderr
#    gives the reason, the program ends with status 0 and the file is as it was;
#  - the same ended by SIGTERM: no box, the line on stderr, status 0, the file as it was;
#  - writable file in a read-only folder: saved in place (same file), nothing on stderr.
source "$(dirname "$0")/lib.sh"
e2e_init permissions
start_xvfb

RUN_AS=()
APP_RUNTIME="$E2E_DIR/runtime"
if [[ $(id -u) == 0 ]]; then
  id nobody >/dev/null 2>&1 || fail "no user nobody to run the program as"
  command -v setpriv >/dev/null 2>&1 || fail "setpriv is missing (Debian package util-linux)"
  RUN_AS=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  APP_RUNTIME="$E2E_DIR/runtime-app"
  mkdir -m 700 "$APP_RUNTIME"
  chown nobody "$APP_RUNTIME"
  chown nobody "$E2E_DIR"
fi
chmod 755 "$E2E_DIR"
# The path the program names: its own folder, links resolved.
SHOWN_INI="$(cd "$E2E_DIR" && pwd -P)/Pivra100.ini"

start_as_user() {
  APP_STATUS=""
  : >"$E2E_DIR/app.stderr"
  (
    cd "$E2E_DIR"
    exec "${RUN_AS[@]}" env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$APP_RUNTIME" ./Pivra120
  ) >>"$E2E_DIR/app.stdout" 2>>"$E2E_DIR/app.stderr" &
  APP_PID=$!
  log "program started, pid $APP_PID"
}

# A settings file owned by the user the program runs as.
user_ini() {
  write_ini "$@"
  [[ ${#RUN_AS[@]} -eq 0 ]] || chown nobody "$INI"
}

expect_stderr() {
  local got
  got=$(cat "$E2E_DIR/app.stderr")
  [[ "$got" == "$1" ]] || fail "stderr holds '$got', expected '$1'"
}

for how in close signal; do
  log "write-protected file, ended by $how"
  user_ini Round=4 A7=1
  chmod 0444 "$INI"
  cp "$INI" "$E2E_DIR/before.ini"
  start_as_user
  find_main_window
  step Return "Enter on 開始 did not start the drill" 1000 "the question"  # round 5 begins
  if [[ $how == close ]]; then
    "$E2E_CLOSE" "$MAIN_WID" || fail "could not ask the window to close"
    box=$(wait_window "$BOX_TITLE" "error box")
    log "message box $box"
    expect_box_text "$box" "$SHOWN_INI に書き込めません"
    press "$box" Return
  else
    kill -TERM "$APP_PID"
  fi
  wait_exit "$WAIT_SECONDS"
  [[ "$APP_STATUS" == 0 ]] || fail "the program ended with status $APP_STATUS"
  expect_stderr "Pivra120: cannot write $SHOWN_INI: Permission denied"
  cmp -s "$INI" "$E2E_DIR/before.ini" || fail "the write-protected file was changed"
  [[ $(stat -c %a "$INI") == 444 ]] || fail "the file's mode changed to $(stat -c %a "$INI")"
  rm -f "$INI" "$E2E_DIR/before.ini"
done

log "writable file in a read-only folder"
user_ini Round=4 A7=1
inode=$(stat -c %i "$INI")
chmod 0555 "$E2E_DIR"
start_as_user
find_main_window
step Return "Enter on 開始 did not start the drill" 1000 "the question"
close_window
chmod 0755 "$E2E_DIR"
expect_stderr ""
check_ini_layout
expect_values Round=5 A7=1
[[ $(stat -c %i "$INI") == "$inode" ]] || fail "the file was replaced, not rewritten in place"
log "passed"
