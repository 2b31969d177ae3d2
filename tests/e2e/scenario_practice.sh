#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# 苦手を練習 through the accessibility interface: F2 opens the 成績 window, the button found
# by its name is pressed, and the practice is answered with Enter and Tab (atspi_practice.py).
# The drill's keys come out of it unchanged; the record has both poems judged once more.
source "$(dirname "$0")/lib.sh"
if [[ -z "${PIVRA_PRIVATE_SESSION:-}" ]]; then
  E2E_NAME=practice
  need dbus-run-session dbus
  exec dbus-run-session -- env PIVRA_PRIVATE_SESSION=1 bash "$0" "$@"
fi
e2e_init practice
[[ -x /usr/libexec/at-spi-bus-launcher ]] || need at-spi-bus-launcher at-spi2-core
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  need pyatspi-module-for-usr-bin-python3 python3-pyatspi
fi

# Range 1-25 only, all of it done but poem 23, round 3. Weak: 23 (missed twice) and 25 (right
# after its whole verse); 1, right at its 決まり字, is not.
drill=(Uta1=1 Uta2=0 Uta3=0 Uta4=0 Interval=10 Round=3)
for n in {1..25}; do drill+=("A$n=$((n == 23 ? 0 : 1))"); done
write_ini "${drill[@]}"
printf '[Pivra100.Record]\r\nA23=2,0\r\nA25=1,1,18,18\r\nA1=1,1,3,3\r\n' >>"$INI"

start_xvfb
start_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
find_main_window
press "$MAIN_WID" F2
wait_window "成績" "the 成績 window" >/dev/null
/usr/bin/python3 "$(dirname "$0")/atspi_practice.py" "$MAIN_WID" "$E2E_DIR/missed" 2>&1 | while IFS= read -r line; do log "$line"; done
[[ "${PIPESTATUS[0]}" == 0 ]] || fail "the practice did not run as it should through the accessibility interface"
close_window
log "record and days: $(sed -n '/^\[Pivra100\.Record\]/,$p' "$INI" | tr -d '\r' | tr '\n' ' ')"
expect_values "${drill[@]}"
# Both judged once more in the first round; the missed one again in the second.
missed=$(cat "$E2E_DIR/missed")
if [[ "$missed" == 23 ]]; then want23=4,1,17,17 want25=2,2,18,18; else want23=3,1,17,17 want25=3,2,18,18; fi
[[ "$(record_value A23)" == "$want23" ]] || fail "the record of poem 23 is '$(record_value A23)', not $want23"
[[ "$(record_value A25)" == "$want25" ]] || fail "the record of poem 25 is '$(record_value A25)', not $want25"
[[ "$(record_value A1)" == "1,1,3,3" ]] || fail "the record of poem 1 changed: '$(record_value A1)'"
# Today: three judgements upper verse first, two of them right, none at the 決まり字.
grep -q $'^[0-9-]*=3,2,0,0,0,0\r$' "$INI" || fail "the day's history does not count the practice's three judgements"
expect_quiet
log "passed"
