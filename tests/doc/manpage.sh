#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual page as `man` shows it at the widths terminals have: groff finds nothing to warn
# about, each message the program prints stands whole on a line of its own, never broken or
# hyphenated, so that it reads (and can be searched for) as printed, and no name of a file,
# variable or command is hyphenated.
set -euo pipefail
page=${1:?usage: manpage.sh PAGE}
if ! command -v man >/dev/null 2>&1; then
  [[ -n "${CI:-}" ]] && { echo "man is missing (Debian package man-db)" >&2; exit 1; }
  echo "SKIP: man is missing (Debian package man-db)" >&2
  exit 77
fi
messages=(
  'file に書き込めません'
  'Pivra120: cannot write file: reason'
  'Pivra120: no display available: ...'
)
names=(
  '$XDG_CONFIG_HOME/pivra/Pivra100.ini' '~/.config/pivra/Pivra100.ini' Pivra100.ini XDG_CONFIG_HOME
  WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR /usr/share/doc/pivra/guide.md 'nohup(1)' Pivra120
)
# How often each name occurs, counted on a line long enough never to break.
declare -A occurs
wide=$(MANWIDTH=1000 LC_ALL=C.UTF-8 man -l "$page")
for name in "${names[@]}"; do
  occurs[$name]=$(grep -o -F -- "$name" <<<"$wide" | wc -l || true)
  [[ "${occurs[$name]}" -gt 0 ]] || { echo "the page never names $name" >&2; exit 1; }
done
failed=0
for width in 60 66 72 80 100 132; do
  out=$(MANWIDTH=$width LC_ALL=C.UTF-8 man --warnings -l "$page" 2>"${TMPDIR:-/tmp}/manpage.$$.err") || {
    echo "man -l $page failed at width $width: $(cat "${TMPDIR:-/tmp}/manpage.$$.err")" >&2
    failed=1
  }
  if [[ -s "${TMPDIR:-/tmp}/manpage.$$.err" ]]; then
    echo "groff warns at width $width: $(cat "${TMPDIR:-/tmp}/manpage.$$.err")" >&2
    failed=1
  fi
  for message in "${messages[@]}"; do
    # A line that holds the message and nothing else but its indent.
    if ! grep -qxE "[[:space:]]*$(printf '%s' "$message" | sed 's/[.[*^$]/\\&/g')[[:space:]]*" <<<"$out"; then
      echo "at width $width the page does not show \"$message\" whole on a line of its own:" >&2
      grep -n -B1 -A1 -F "${message%% *}" <<<"$out" >&2 || true
      failed=1
    fi
  done
  for name in "${names[@]}"; do
    n=$(grep -o -F -- "$name" <<<"$out" | wc -l || true)
    if [[ "$n" != "${occurs[$name]}" ]]; then
      echo "at width $width $name is whole $n times, not ${occurs[$name]}: broken or hyphenated" >&2
      failed=1
    fi
  done
done
rm -f "${TMPDIR:-/tmp}/manpage.$$.err"
exit "$failed"
