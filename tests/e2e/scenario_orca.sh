#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A blind learner's round with the real Orca listening: three poems driven by Enter and
# Shift+Tab alone, the round-over box closed by Enter, the next round started, and Enter held
# under the X server's auto-repeat. What Orca would have spoken is read from its log (speech
# itself is off; the log's SPEECH OUTPUT lines come before any speech is attempted):
# - each phrase of a question, in order, as soon as it is complete; nothing per character (no
#   utterance is a proper prefix of a phrase);
# - an early answer after the first phrase: that phrase before the answer, and nothing of the
#   question after it;
# - the answer verse with the poet line and the meaning as one utterance;
# - the start of a round: its caption and how many poems it asks.
# The scenario runs in a private D-Bus session, where the accessibility bus starts on demand.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/orca_lib.sh"
orca_session orca "$@"
e2e_init orca
need xset x11-xserver-utils
need xev x11-utils

readonly ROUND_OVER='　　　　　詠み終えました。　　　　　'
# Poems 1, 2 and 3 are the only ones of range 1-25 not yet correct: a round of three.
declare -A KAMI=([1]='あきのたの かりほのいほの とまをあらみ' [2]='はるすぎて なつきにけらし しろたへの'
  [3]='あしびきの やまどりのをの しだりをの')
declare -A SHIMO=([1]='わがころもでは つゆにぬれつつ' [2]='ころもほすてふ あまのかぐやま'
  [3]='ながながしよを ひとりかもねむ')
declare -A POET=([1]='天智天皇' [2]='持統天皇' [3]='柿本人麻呂')

orca_wait_alone

ini=(Uta1=1 Uta2=0 Uta3=0 Uta4=0 Interval=100 Round=1)
for n in {4..25}; do ini+=("A$n=1"); done
write_ini "${ini[@]}"

start_xvfb
xset r on
xset r rate 250 30
start_orca
start_program
find_main_window
xdotool windowfocus --sync "$MAIN_WID" || fail "cannot focus the main window"
wait_spoken '開始' "the start button"

key() {
  log "key $1"
  xdotool windowfocus --sync "$MAIN_WID" && xdotool key "$1" || fail "xdotool key $1 failed"
}
# Which poem is being asked: the first phrase spoken after utterance N.
drawn() {
  local from=$1 end=$((SECONDS + WAIT_SECONDS)) n lines
  while ((SECONDS < end)); do
    lines=$(spoken_since "$from")
    for n in 1 2 3; do
      grep -qxF "notification ${KAMI[$n]%% *}." <<<"$lines" && { echo "$n"; return 0; }
    done
    sleep 0.1
  done
  fail "no first phrase of poems 1 to 3 was spoken"
}
# phrases_in_order N FROM [COUNT]: the first COUNT phrases of poem N's question were spoken
# after utterance FROM, each once, in order.
phrases_in_order() {
  local n=$1 from=$2 count=${3:-3} lines at=0 p k=0
  mapfile -t lines < <(spoken_since "$from")
  for p in ${KAMI[$n]}; do
    ((k++ < count)) || break
    local found=-1 j
    for ((j = at; j < ${#lines[@]}; j++)); do
      [[ "${lines[j]}" == "notification $p." ]] && { found=$j; break; }
    done
    ((found >= 0)) || fail "the phrase $p of poem $n was not spoken in its place"
    at=$((found + 1))
  done
}
# answer_spoken N FROM: the answer of poem N as one utterance with its poet line, after FROM;
# prints its place among the utterances after FROM.
answer_at() {
  local n=$1 from=$2 line
  line=$(spoken_since "$from" | grep -nF -- "${SHIMO[$n]}" | head -n 1 || true)
  [[ -n "$line" ]] || fail "the answer of poem $n was not spoken"
  [[ "${line#*:}" == *"${SHIMO[$n]}。${POET[$n]}"* ]] ||
    fail "the answer of poem $n was not one utterance with its poet line: ${line#*:}"
  echo "${line%%:*}"
}

# The round: 開始.
from=$(said)
key Return
wait_spoken '第二回。3首' "the round's caption and size"

# First poem: the whole question, then 下の句; Shift+Tab from はずれ to 正解, Enter.
first=$(drawn "$from")
log "first poem: $first"
wait_spoken "notification ${KAMI[$first]##* }." "the last phrase of poem $first"
phrases_in_order "$first" "$from"
from=$(said)
key Return
wait_spoken "${SHIMO[$first]}" "the answer of poem $first"
answer_at "$first" "$from" >/dev/null
sleep 0.3
key shift+Tab
wait_spoken '正解 push button' "正解 after Shift+Tab"
from=$(said)
key Return

# Second poem: 下の句 early, right after the first phrase; the answer, then Enter on 正解 once
# the question is complete.
second=$(drawn "$from")
log "second poem: $second"
[[ "$second" != "$first" ]] || fail "poem $first was asked twice"
key Return
wait_spoken "${SHIMO[$second]}" "the answer of poem $second"
wait_settled 1000 "the rest of the question after the early answer"
mapfile -t after < <(spoken_since "$from")
at=$(answer_at "$second" "$from")
phrases_in_order "$second" "$from" 1
for ((j = at; j < ${#after[@]}; j++)); do
  for p in ${KAMI[$second]}; do
    [[ "${after[j]}" != "notification $p." ]] || fail "the question went on speaking after the early answer: $p"
  done
done
from=$(said)
key Return

# Third poem: the whole question, 下の句, はずれ (Enter): the round is over.
third=$(drawn "$from")
log "third poem: $third"
wait_spoken "notification ${KAMI[$third]##* }." "the last phrase of poem $third"
phrases_in_order "$third" "$from"
from=$(said)
key Return
wait_spoken "${SHIMO[$third]}" "the answer of poem $third"
sleep 0.3
key Return
box=$(wait_window "$BOX_TITLE" "end-of-round box")
expect_box_text "$box" "$ROUND_OVER"
press "$box" Return
wait_no_box

# The next round asks the missed poem; Enter held on 下の句 shows the answer and judges
# nothing (a judgement would end the round of one and open the box).
from=$(said)
key Return
wait_spoken '第三回。1首' "the next round's caption and size"
wait_spoken "notification ${KAMI[$third]##* }." "the last phrase of poem $third again"
# Held for longer than the answer takes, so that the repeats find はずれ with the focus. An X
# client listening on the window counts them: without repeats the case proves nothing.
xev -id "$MAIN_WID" -event keyboard >"$E2E_DIR/xev.out" 2>&1 &
xev_pid=$!
sleep 0.5
log "Enter held for 3 s on 下の句"
xdotool windowfocus --sync "$MAIN_WID"
xdotool keydown Return
sleep 3
xdotool keyup Return
sleep 0.3
kill "$xev_pid" 2>/dev/null || true
wait "$xev_pid" 2>/dev/null || true
presses=$(grep -A2 '^KeyPress' "$E2E_DIR/xev.out" | grep -c 'keysym 0xff0d, Return' || true)
log "the window received $presses presses of Enter"
((presses > 20)) || fail "only $presses presses of Enter reached the window: no auto-repeat to test with"
wait_spoken "${SHIMO[$third]}" "the answer after the held Enter"
sleep 1
[[ -z "$(xdotool search --all --onlyvisible --pid "$APP_PID" --name "^${BOX_TITLE}\$" 2>/dev/null || true)" ]] ||
  fail "the held Enter judged the poem"
key Return
box=$(wait_window "$BOX_TITLE" "end-of-round box after a new stroke")
press "$box" Return
wait_no_box

# Nothing per character: no utterance is a proper prefix of a phrase of the three poems.
mapfile -t all < <(spoken | sed 's/^notification //; s/\.$//')
for n in 1 2 3; do
  for p in ${KAMI[$n]} ${SHIMO[$n]}; do
    for u in "${all[@]}"; do
      [[ -n "$u" && "$u" != "$p" && "$p" == "$u"* ]] && fail "Orca said '$u', a part of the phrase $p"
    done
  done
done

close_window
stop_orca
check_ini_layout
for n in 1 2 3; do
  case $n in
    "$third") [[ "$(record_value "A$n")" == 2,0 ]] || fail "poem $n: '$(record_value "A$n")', not judged twice and wrong" ;;
    *) [[ "$(record_value "A$n")" == 1,1,* ]] || fail "poem $n: '$(record_value "A$n")', not judged once and right" ;;
  esac
done
expect_only_bridge_lines
log "passed"
