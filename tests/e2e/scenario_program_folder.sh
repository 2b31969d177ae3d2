#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in a folder whose name is not UTF-8, started from another folder that holds a
# Pivra100.ini of someone else's: the program reads and saves its own file, by the bytes of its
# folder's name, and never touches the other.
#  - 百人一首 in Shift-JIS (as a zip made on a Japanese system unpacks) and a Latin-1 name;
#  - as root, in a private mount namespace without /proc: the folder found from argv[0];
#  - and with an argv[0] that names no file: no folder at all, so a box and a line on stderr at
#    the start, the defaults, a failed save at the close, and no file written anywhere.
source "$(dirname "$0")/lib.sh"
e2e_init program_folder
start_xvfb

# The file of someone else, in the working folder.
OTHER="$E2E_DIR/Pivra100.ini"
INI="$OTHER" write_ini Round=9 A3=1
printf '[Notes]\r\nwho=someone else\r\n' >>"$OTHER"
cp "$OTHER" "$E2E_DIR/other.before"

# start_in FOLDER [no-proc [ARGV0]]: starts FOLDER/Pivra120 from the working folder $E2E_DIR.
start_in() {
  local folder=$1 mode=${2:-} argv0=${3:-}
  APP_STATUS=""
  : >"$E2E_DIR/app.stderr"
  (
    cd "$E2E_DIR"
    if [[ -z "$mode" ]]; then
      exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$E2E_DIR/runtime" "./$folder/Pivra120"
    fi
    # /proc hidden from the program alone; its pid stays the one started here.
    exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$E2E_DIR/runtime" PATH=/usr/bin:/bin \
      unshare -m --propagation private bash -c 'mount -t tmpfs none /proc && exec -a "$1" "$0"' \
      "./$folder/Pivra120" "${argv0:-./$folder/Pivra120}"
  ) >>"$E2E_DIR/app.stdout" 2>>"$E2E_DIR/app.stderr" &
  APP_PID=$!
  log "program started in $(printf '%q' "$folder") ${mode:+without /proc}, pid $APP_PID"
}

other_untouched() {
  cmp -s "$OTHER" "$E2E_DIR/other.before" || fail "the file in the working folder was changed"
}

# own_folder NAME [no-proc]: the program's own file is read (Round 4 there) and saved (Round 5).
own_folder() {
  local folder=$1 mode=${2:-}
  mkdir "$E2E_DIR/$folder"
  cp "$E2E_DIR/Pivra120" "$E2E_DIR/$folder/Pivra120"
  INI="$E2E_DIR/$folder/Pivra100.ini"
  write_ini Round=4 A7=1
  start_in "$folder" "$mode"
  find_main_window
  step Return "Enter on 開始 did not start the drill" 1000 "the question"  # round 5 begins
  close_window
  [[ -z "$mode" ]] && { [[ ! -s "$E2E_DIR/app.stderr" ]] || fail "stderr: $(cat "$E2E_DIR/app.stderr")"; }
  check_ini_layout
  expect_values Round=5 A7=1 A3=0
  other_untouched
  rm -rf "${E2E_DIR:?}/$folder"
  INI="$OTHER"
}

own_folder $'\x95\x53\x90\x6c\x88\xea\x8e\xf1'        # 百人一首 in Shift-JIS
own_folder $'\xdcbungen f\xfcr Anf\xe4nger'            # Übungen für Anfänger in Latin-1

if [[ $(id -u) -ne 0 ]]; then
  [[ -n "${CI:-}" ]] && fail "the cases without /proc need root (a private mount namespace)"
  log "SKIP the cases without /proc: they need root (a private mount namespace)"
  log "passed"
  exit 0
fi

own_folder $'\x95\x53\x90\x6c\x88\xea\x8e\xf1' no-proc

log "no /proc, and argv[0] names no file: no folder at all"
folder=$'\x95\x53\x90\x6c\x88\xea\x8e\xf1'
mkdir "$E2E_DIR/$folder"
cp "$E2E_DIR/Pivra120" "$E2E_DIR/$folder/Pivra120"
start_in "$folder" no-proc Pivra120
box=$(wait_window "$BOX_TITLE" "the start-up box")
expect_box_text "$box" "プログラムのフォルダーが見つからないため、Pivra100.ini を読み込めません。初期設定で起動し、設定ファイルには書き込みません。"
press "$box" Return
find_main_window
step Return "Enter on 開始 did not start the drill" 1000 "the question"
"$E2E_CLOSE" "$MAIN_WID" || fail "could not ask the window to close"
box=$(wait_window "$BOX_TITLE" "the error box at the close")
expect_box_text "$box" "Pivra100.ini に書き込めません"
press "$box" Return
wait_exit "$WAIT_SECONDS"
[[ "$APP_STATUS" == 0 ]] || fail "the program ended with status $APP_STATUS"
why="/proc/self/exe cannot be read and the program name Pivra120 names no file"
grep -qxF "Pivra120: cannot find the program's own folder: $why (starting with the defaults; no settings file is read or written)" \
  "$E2E_DIR/app.stderr" || fail "no start-up line on stderr: $(cat "$E2E_DIR/app.stderr")"
grep -qxF "Pivra120: cannot write Pivra100.ini: the program's own folder could not be found: $why" \
  "$E2E_DIR/app.stderr" || fail "no line for the close on stderr: $(cat "$E2E_DIR/app.stderr")"
other_untouched
[[ ! -e "$E2E_DIR/$folder/Pivra100.ini" ]] || fail "a settings file was written beside the program"
log "passed"
