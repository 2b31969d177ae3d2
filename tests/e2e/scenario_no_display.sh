#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Started where there is no display to open, the program says so in one line on stderr and
# exits with status 1: no window, no settings file, no abort.
source "$(dirname "$0")/lib.sh"
e2e_init no_display

# A display number that no server serves (outside the range the other scenarios use).
unserved=""
for ((i = 0; i < 100; i++)); do
  n=$((2000 + RANDOM % 1000))
  if [[ ! -e "/tmp/.X$n-lock" && ! -e "/tmp/.X11-unix/X$n" ]]; then
    unserved=":$n"
    break
  fi
done
[[ -n "$unserved" ]] || fail "found no free display number"

# case name | arguments for env
cases=(
  "no DISPLAY|-u DISPLAY"
  "DISPLAY without a server|DISPLAY=$unserved"
)
for c in "${cases[@]}"; do
  name=${c%%|*}
  read -r -a envargs <<<"${c#*|}"
  log "case: $name"
  : >"$E2E_DIR/app.stdout"
  : >"$E2E_DIR/app.stderr"
  start_program "${envargs[@]}"
  wait_exit "$WAIT_SECONDS"
  [[ "$APP_STATUS" == 1 ]] || fail "$name: exit status $APP_STATUS, expected 1"
  [[ ! -s "$E2E_DIR/app.stdout" ]] || fail "$name: something was printed on stdout"
  lines=$(wc -l <"$E2E_DIR/app.stderr")
  text=$(head -n 1 "$E2E_DIR/app.stderr")
  [[ "$lines" == 1 && -n "$text" && "$(tail -c 1 "$E2E_DIR/app.stderr" | od -An -c | tr -d ' ')" == '\n' ]] ||
    fail "$name: stderr is not exactly one line"
  [[ ! -e "$INI" ]] || fail "$name: a settings file was written"
  log "$name: $text"
done
log "passed"
