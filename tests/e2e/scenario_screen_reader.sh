#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A screen reader on the real AT-SPI bus during a question at Interval 1000: its queries are
# answered while the display waits, its press of 下の句 and its request for the focus act at the
# display's next step
# (atspi_probe.py says how each is proved by order). The scenario runs in a private D-Bus
# session, where the accessibility bus is started on demand.
source "$(dirname "$0")/lib.sh"
if [[ -z "${PIVRA_PRIVATE_SESSION:-}" ]]; then
  E2E_NAME=screen_reader
  need dbus-run-session dbus
  exec dbus-run-session -- env PIVRA_PRIVATE_SESSION=1 bash "$0" "$@"
fi
e2e_init screen_reader
[[ -x /usr/libexec/at-spi-bus-launcher ]] || need at-spi-bus-launcher at-spi2-core
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  need pyatspi-module-for-usr-bin-python3 python3-pyatspi
fi

write_ini Interval=1000
start_xvfb
start_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
find_main_window
/usr/bin/python3 "$(dirname "$0")/atspi_probe.py" 2>&1 | while IFS= read -r line; do log "$line"; done
[[ "${PIPESTATUS[0]}" == 0 ]] || fail "the screen reader's requests were not served as they should be"
close_window
expect_quiet
log "passed"
