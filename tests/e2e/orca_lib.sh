# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the scenarios with the real Orca (sourced after lib.sh): a private D-Bus session
# with a home of its own, Orca started on the private display with its log written a line at a
# time, and what Orca has said read from that log. Speech itself is off: the log's SPEECH OUTPUT
# lines come before any speech is attempted.

# orca_session NAME "$@": re-runs the scenario inside a private D-Bus session, where the
# accessibility bus starts on demand; Orca's, the desktop's and the accessibility bus's settings
# and caches stay in a home of the session's own, out of the user's.
orca_session() {
  [[ -n "${PIVRA_PRIVATE_SESSION:-}" ]] && return 0
  E2E_NAME=$1
  shift
  need dbus-run-session dbus
  local home
  home=$(mktemp -d "${TMPDIR:-/tmp}/pivra-e2e-$E2E_NAME-home.XXXXXX")
  exec dbus-run-session -- env PIVRA_PRIVATE_SESSION=1 PIVRA_SESSION_HOME="$home" HOME="$home" \
    XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" \
    GSETTINGS_BACKEND=memory bash "$0" "$@"
}

# Orca refuses to start while another Orca of the same user runs (another run of a scenario).
orca_wait_alone() {
  local i
  need orca orca
  [[ -x /usr/libexec/at-spi-bus-launcher ]] || need at-spi-bus-launcher at-spi2-core
  for ((i = 0; i < 600; i++)); do
    pgrep -u "$(id -u)" -x orca >/dev/null || break
    sleep 0.1
  done
  if pgrep -u "$(id -u)" -x orca >/dev/null; then
    [[ -n "${CI:-}" ]] && fail "another Orca of this user runs"
    echo "SKIP $E2E_NAME: another Orca of this user runs" >&2
    exit 77
  fi
}

ORCA_PID=""
stop_orca() {
  [[ -n "${ORCA_PID:-}" ]] || return 0
  # Orca handles SIGTERM only when an event wakes it: the log is written a line at a time, so
  # nothing is lost by ending it outright.
  kill -KILL "$ORCA_PID" 2>/dev/null || true
  wait "$ORCA_PID" 2>/dev/null || true
  ORCA_PID=""
}

# Starts Orca on the private display (after start_xvfb) and waits until it has turned
# accessibility on, before the program starts (Qt asks once, at its start).
start_orca() {
  LOG="$E2E_DIR/orca.log"
  mkdir -p "$E2E_DIR/orca-prefs"
  XDG_RUNTIME_DIR="$E2E_DIR/runtime" /usr/bin/python3 "$(dirname "$0")/orca_run.py" "$LOG" \
    "$E2E_DIR/orca-prefs" >"$E2E_DIR/orca.out" 2>&1 &
  ORCA_PID=$!
  trap 'rc=$?; stop_orca; rm -rf "$PIVRA_SESSION_HOME"; (exit $rc); cleanup' EXIT
  local i
  for ((i = 0; i < WAIT_SECONDS * 10; i++)); do
    grep -q 'ORCA: Starting registry' "$LOG" 2>/dev/null && a11y_on && return 0
    alive "$ORCA_PID" || fail "Orca did not start: $(tail -5 "$E2E_DIR/orca.out")"
    sleep 0.1
  done
  fail "Orca did not turn accessibility on"
}
a11y_on() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Get \
    string:org.a11y.Status string:IsEnabled 2>/dev/null | grep -q 'boolean true'
}

# What Orca has said so far, one utterance a line.
spoken() { grep -a ' - SPEECH OUTPUT: ' "$LOG" 2>/dev/null | sed -n "s/^.* - SPEECH OUTPUT: '\\([^']*\\)'.*$/\\1/p" || true; }
# The number of utterances so far; spoken_since N: those after the first N.
said() { spoken | wc -l; }
spoken_since() { spoken | tail -n "+$(($1 + 1))"; }

# wait_spoken TEXT WHAT: until an utterance after the first $from contains TEXT.
from=0
wait_spoken() {
  local end=$((SECONDS + WAIT_SECONDS))
  while ((SECONDS < end)); do
    spoken_since "$from" | grep -qF -- "$1" && return 0
    alive "$ORCA_PID" || fail "Orca ended while waiting for $2"
    sleep 0.1
  done
  fail "Orca never said $2 ('$1')"
}

# Qt's bridge reports the keys that the screen reader answered late (Orca writing its log is
# slow); nothing else is printed.
expect_only_bridge_lines() {
  if grep -v '^QSpiApplication::' "$E2E_DIR/app.stderr" | grep -q .; then
    fail "the program printed something"
  fi
}
