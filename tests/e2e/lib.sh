# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end scenarios (sourced). Each scenario gets a private folder holding a
# copy of the program (so its Pivra100.ini lands there), a private Xvfb on a free display, and
# the program started there; everything is ended on every way out.
#
# Environment (set by CTest): PIVRA_EXE, E2E_CLOSE, E2E_XSHOT, PIVRA_ARTIFACTS.
set -euo pipefail

readonly MAIN_TITLE='ピヴラ   version 1.2'
readonly BOX_TITLE='Pivra120'
# Generous upper bounds for things that take well under a second on an idle machine.
readonly WAIT_SECONDS=30

E2E_NAME=""
E2E_DIR=""
XVFB_PID=""
APP_PID=""
APP_STATUS=""

log() { printf '[%s] %s\n' "$E2E_NAME" "$*"; }

# Shows what happened and ends the scenario as failed.
fail() {
  printf '[%s] FAILED: %s\n' "$E2E_NAME" "$*" >&2
  if [[ -n "$E2E_DIR" ]]; then
    local f
    for f in app.stderr app.stdout Pivra100.ini xvfb.log; do
      [[ -s "$E2E_DIR/$f" ]] || continue
      printf -- '----- %s -----\n' "$f" >&2
      # Plain lines (the settings file ends them with CR LF); the poem results in one line
      # per table, in file order, so that the other keys stay readable.
      tr -d '\r' <"$E2E_DIR/$f" | awk '
        /^[AB][0-9]+=/ { t = substr($0, 1, 1); v = substr($0, index($0, "=") + 1)
                         r[t] = r[t] (length(v) == 1 ? v : "[" v "]"); next }
        { print }
        END { if ("A" in r) print "A1..: " r["A"]; if ("B" in r) print "B1..: " r["B"] }' >&2 || true
    done
    if [[ -n "$APP_PID" ]] && alive "$APP_PID" && [[ -n "${MAIN_WID:-}" ]]; then
      local shot="$PIVRA_ARTIFACTS/e2e-$E2E_NAME-failed.png"
      xshot grab "$MAIN_WID" "$shot" 2>/dev/null && printf 'the window at the failure: %s\n' "$shot" >&2
    fi
  fi
  exit 1
}

# True while the process runs (a zombie has ended).
alive() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
  [[ -n "$state" && "$state" != Z ]]
}

cleanup() {
  local rc=$?
  set +e
  if [[ -n "$APP_PID" ]] && alive "$APP_PID"; then
    kill -KILL "$APP_PID" 2>/dev/null
    wait "$APP_PID" 2>/dev/null
  fi
  stop_xvfb
  [[ -n "$E2E_DIR" ]] && rm -rf "$E2E_DIR"
  exit "$rc"
}

# need TOOL PACKAGE: a missing tool skips the scenario when run by hand (ctest shows the
# reason), and fails it under CI, where every tool must be there.
need() {
  local tool=$1 package=$2
  command -v "$tool" >/dev/null 2>&1 && return 0
  [[ -n "${CI:-}" ]] && fail "$tool is missing (Debian package $package)"
  echo "SKIP $E2E_NAME: $tool is missing (Debian package $package; make deps installs it)" >&2
  exit 77
}

# e2e_init NAME: the private folder with a copy of the program.
e2e_init() {
  E2E_NAME=$1
  trap cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  [[ -x "${PIVRA_EXE:-}" ]] || fail "PIVRA_EXE does not name the built program"
  [[ -x "${E2E_CLOSE:-}" && -x "${E2E_XSHOT:-}" ]] || fail "E2E_CLOSE/E2E_XSHOT do not name the helpers"
  need Xvfb xvfb
  need xdotool xdotool
  need xwininfo x11-utils
  need xdpyinfo x11-utils
  mkdir -p "$PIVRA_ARTIFACTS"
  E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/pivra-e2e-$E2E_NAME.XXXXXX")
  cp "$PIVRA_EXE" "$E2E_DIR/Pivra120"
  mkdir -m 700 "$E2E_DIR/runtime"
  INI="$E2E_DIR/Pivra100.ini"
}

# Ends the private X server and waits until it is gone.
stop_xvfb() {
  [[ -n "$XVFB_PID" ]] || return 0
  if alive "$XVFB_PID"; then
    kill -TERM "$XVFB_PID" 2>/dev/null || true
    local i
    for ((i = 0; i < 50; i++)); do
      alive "$XVFB_PID" || break
      sleep 0.1
    done
    kill -KILL "$XVFB_PID" 2>/dev/null || true
  fi
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
}

# Starts a private X server on a display number that nobody uses. The number is drawn from a
# wide range so that scenarios running side by side (and a server of another scenario still
# shutting down, which may yet remove its sockets) do not meet; a server is only taken once it
# holds the number's lock and answers a client, else another number is tried.
# -noreset: a server that resets when its last client leaves refuses the next one for a moment
# (the program started right after the check, or again after its own exit).
start_xvfb() {
  local attempt n i lock
  for ((attempt = 1; attempt <= 10; attempt++)); do
    n=$((100 + RANDOM % 900))
    lock="/tmp/.X$n-lock"
    [[ -e "$lock" || -e "/tmp/.X11-unix/X$n" ]] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >>"$E2E_DIR/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for ((i = 0; i < 100; i++)); do
      alive "$XVFB_PID" || break
      if [[ "$(tr -d ' \n' <"$lock" 2>/dev/null)" == "$XVFB_PID" ]] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        log "Xvfb on $DISPLAY"
        return 0
      fi
      sleep 0.1
    done
    log "Xvfb on :$n did not come up; trying another number"
    stop_xvfb
  done
  fail "could not start Xvfb"
}

# Starts the copied program with the private display, as from a desktop: no platform forced.
# Arguments go to env (-u VAR, VAR=value); the program's own command line is PROGRAM_ARGS.
PROGRAM_ARGS=()
start_program() {
  APP_STATUS=""
  (
    cd "$E2E_DIR"
    exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$@" XDG_RUNTIME_DIR="$E2E_DIR/runtime" ./Pivra120 "${PROGRAM_ARGS[@]}"
  ) >>"$E2E_DIR/app.stdout" 2>>"$E2E_DIR/app.stderr" &
  APP_PID=$!
  log "program started, pid $APP_PID"
}

# The helpers look at the window through Qt's xcb platform.
xshot() { QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$E2E_DIR/runtime" "$E2E_XSHOT" "$@"; }

app_alive() { alive "$APP_PID"; }

# Prints the id of the program's visible window with the given title, once there is one.
wait_window() {
  local title=$1 what=$2 ids i
  for ((i = 0; i < WAIT_SECONDS * 10; i++)); do
    app_alive || fail "the program ended while waiting for $what"
    ids=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name "^${title}\$" 2>/dev/null || true)
    if [[ -n "$ids" ]]; then
      printf '%s\n' "$ids" | head -n 1
      return 0
    fi
    sleep 0.1
  done
  fail "no $what appeared"
}

# Finds the main window and checks its client area (the clicks depend on it).
find_main_window() {
  MAIN_WID=$(wait_window "$MAIN_TITLE" "main window")
  local geometry
  geometry=$(xwininfo -id "$MAIN_WID" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
  [[ "$geometry" == 551x245 ]] || fail "main window's client area is $geometry, not 551x245"
  # Mapped is not yet painted: the first picture to compare with must be the finished one.
  xshot settle "$MAIN_WID" 500 $((WAIT_SECONDS * 1000)) || fail "the main window never settled"
  log "main window $MAIN_WID"
}

# Waits until no message box of the program is shown.
wait_no_box() {
  local i
  for ((i = 0; i < WAIT_SECONDS * 10; i++)); do
    [[ -z "$(xdotool search --all --onlyvisible --pid "$APP_PID" --name "^${BOX_TITLE}\$" 2>/dev/null || true)" ]] &&
      return 0
    sleep 0.1
  done
  fail "the message box did not go away"
}

# press WID KEY: the window gets the keyboard focus, then the key is typed.
press() {
  log "key $2"
  xdotool windowfocus --sync "$1" || fail "cannot focus window $1"
  xdotool key "$2" || fail "xdotool key $2 failed"
}

# click WID X Y: a left click at a point of the window's client area.
click() {
  log "click at $2,$3"
  xdotool mousemove --window "$1" --sync "$2" "$3" || fail "cannot move the pointer to $2,$3"
  xdotool click 1 || fail "xdotool click failed"
}

# A picture of the window now, to wait for a change against.
snapshot() { xshot grab "$MAIN_WID" "$E2E_DIR/before.png" || fail "cannot grab the main window"; }
wait_changed() {
  xshot waitchange "$MAIN_WID" "$E2E_DIR/before.png" $((WAIT_SECONDS * 1000)) ||
    fail "the window did not react: $1"
}
# Done when nothing has changed for longer than the longest pause of a paced display.
# step KEY FAILURE MS WHAT: presses KEY on the main window, waits until the window changes (else
# fails with FAILURE), then until it has stayed still for MS milliseconds (WHAT is shown).
step() {
  snapshot
  press "$MAIN_WID" "$1"
  wait_changed "$2"
  wait_settled "$3" "$4"
}

wait_settled() {
  xshot settle "$MAIN_WID" "$1" $((WAIT_SECONDS * 1000)) || fail "the window never settled: $2"
}

# wait_exit SECONDS: the program ends by itself; its status lands in APP_STATUS.
wait_exit() {
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    if ! app_alive; then
      set +e
      wait "$APP_PID"
      APP_STATUS=$?
      set -e
      log "program ended with status $APP_STATUS"
      return 0
    fi
    sleep 0.1
  done
  fail "the program did not end within $1 s"
}

# What the title bar's close button does: WM_DELETE_WINDOW to the main window; then the program
# must end cleanly.
close_window() {
  "$E2E_CLOSE" "$MAIN_WID" || fail "could not ask the window to close"
  wait_exit "$WAIT_SECONDS"
  [[ "$APP_STATUS" == 0 ]] || fail "the program ended with status $APP_STATUS after its window was closed"
}

# The keys of the settings file, in the order the program writes them.
expected_keys() {
  printf '%s\n' SavePref Interval Round Uta1 Uta2 Uta3 Uta4 Imi Sakusha Yomijun
  local n
  for n in {1..100}; do printf 'A%d\n' "$n"; done
  for n in {1..100}; do printf 'B%d\n' "$n"; done
}

# The whole file: the section, every key once in order with a value, CR LF line ends; after it
# at most the 成績 section, one "A<n>=" or "B<n>=" key a line (or a poem's last judgement,
# "A<n>.last="), and then at most the section of days, one "<yyyy-mm-dd>=" key a line.
check_ini_layout() {
  [[ -f "$INI" ]] || fail "no settings file was written"
  local tail_bytes
  tail_bytes=$(tail -c 2 "$INI" | od -An -c | tr -d ' ')
  [[ "$tail_bytes" == '\r\n' ]] || fail "the settings file does not end with CR LF"
  local -a lines
  mapfile -t lines <"$INI"
  # The section's header and its keys, then whatever the record adds.
  local count=${#lines[@]} r section
  section=$(($(expected_keys | wc -l) + 1))
  if ((count > section)); then
    [[ "${lines[section]}" == $'[Pivra100.Record]\r' ]] ||
      fail "line $((section + 1)) is '${lines[section]%$'\r'}', not [Pivra100.Record]"
    local days=0
    for ((r = section + 1; r < count; r++)); do
      if ((days == 0)) && [[ "${lines[r]}" == $'[Pivra100.History]\r' ]]; then
        days=1
      elif ((days)); then
        [[ "${lines[r]}" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}=[0-9,]+$'\r'$ ]] ||
          fail "line $((r + 1)) is '${lines[r]%$'\r'}', not a day"
      else
        [[ "${lines[r]}" =~ ^[AB][1-9][0-9]*(\.last)?=[0-9,]+$'\r'$ ]] ||
          fail "line $((r + 1)) is '${lines[r]%$'\r'}', not a record"
      fi
    done
    count=$section
  fi
  [[ "$count" -eq "$section" ]] || fail "the settings file has $count lines, not $section"
  [[ "${lines[0]}" == $'[Pivra100]\r' ]] || fail "first line is '${lines[0]%$'\r'}', not [Pivra100] + CR"
  local i=1 key line
  while read -r key; do
    line=${lines[i]}
    [[ "$line" == *$'\r' ]] || fail "line $((i + 1)) does not end with CR LF"
    [[ "$line" =~ ^${key}=-?[0-9]+$'\r'$ ]] || fail "line $((i + 1)) is '${line%$'\r'}', expected $key=<number>"
    i=$((i + 1))
  done < <(expected_keys)
}

# The value of a key of the program's section, or of the 成績 section.
ini_value() { sed -n '/^\[Pivra100\]\r$/,/^\[/p' "$INI" | sed -n "s/^$1=\\(.*\\)\\r\$/\\1/p"; }
record_value() { sed -n '/^\[Pivra100\.Record\]\r$/,/^\[Pivra100\]/p' "$INI" | sed -n "s/^$1=\\(.*\\)\\r\$/\\1/p"; }

# expect_values KEY=VALUE...
expect_values() {
  local kv
  for kv in "$@"; do
    [[ "$(ini_value "${kv%%=*}")" == "${kv#*=}" ]] ||
      fail "settings file has ${kv%%=*}=$(ini_value "${kv%%=*}"), expected ${kv#*=}"
  done
}

# write_ini KEY=VALUE...: a settings file as the program writes it, with the given values over
# the defaults.
write_ini() {
  local -A v=([SavePref]=1 [Interval]=150 [Round]=0 [Uta1]=1 [Uta2]=1 [Uta3]=1 [Uta4]=1
    [Imi]=1 [Sakusha]=1 [Yomijun]=1)
  local kv key
  for kv in "$@"; do v[${kv%%=*}]=${kv#*=}; done
  {
    printf '[Pivra100]\r\n'
    while read -r key; do printf '%s=%s\r\n' "$key" "${v[$key]:-0}"; done < <(expected_keys)
  } >"$INI"
}

# A normal session prints nothing: any Qt warning on stderr points at a fault.
expect_quiet() {
  [[ ! -s "$E2E_DIR/app.stderr" && ! -s "$E2E_DIR/app.stdout" ]] || fail "the program printed something"
}

# expect_box_text WID TEXT: the message box shows TEXT (its picture is kept when it does not).
expect_box_text() {
  xshot hastext "$1" "$2" $((WAIT_SECONDS * 1000)) && return 0
  local shot="$PIVRA_ARTIFACTS/e2e-$E2E_NAME-box.png"
  xshot grab "$1" "$shot" 2>/dev/null && log "the message box: $shot"
  fail "the message box does not say: $2"
}
