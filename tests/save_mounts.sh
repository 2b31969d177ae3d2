#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Saves where the file cannot be replaced by a rename but can be written in place, saving as
# nobody through the program's save code; each must save, say nothing, and keep what the file
# holds besides the program's keys:
#   bind  a file bind-mounted over Pivra100.ini (a container's single-file volume: EBUSY)
#   fuse  a folder through bindfs --chmod-deny (a FUSE file system that refuses a file's mode)
# Runs in a private mount namespace; needs root, and /dev/fuse for the second.
#   save_mounts.sh <settings_save_helper> bind|fuse
set -euo pipefail
helper=$1 case=$2
if [[ $(id -u) -ne 0 ]]; then
  [[ -n "${CI:-}" ]] && { echo "save_mounts: needs root (a private mount namespace)" >&2; exit 1; }
  echo "SKIP save_mounts $case: needs root (a private mount namespace)" >&2
  exit 77
fi
if [[ $case == fuse ]]; then
  if [[ ! -c /dev/fuse ]]; then
    echo "SKIP save_mounts fuse: this machine has no /dev/fuse" >&2
    exit 77
  fi
  command -v bindfs >/dev/null || {
    [[ -n "${CI:-}" ]] && { echo "save_mounts: bindfs is missing (Debian package bindfs)" >&2; exit 1; }
    echo "SKIP save_mounts fuse: bindfs is missing (Debian package bindfs; make deps installs it)" >&2
    exit 77
  }
fi
getent passwd nobody >/dev/null || { echo "save_mounts: no user nobody" >&2; exit 1; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
chmod 755 "$stage"
cp "$helper" "$stage/helper"
chmod 755 "$stage/helper"

export STAGE=$stage CASE=$case
unshare -m --propagation private bash -euo pipefail <<'SCRIPT'
fail() { echo "save_mounts: $CASE: FAILED: $*" >&2; exit 1; }
ini() { printf '[Pivra100]\r\nRound=%s\r\n[Notes]\r\nCustom=%s\r\n' "$1" "$2"; }
value() { tr -d '\r' <"$1" | sed -n "s/^$2=//p"; }
save_as_nobody() {
  local status=0
  setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups -- "$STAGE/helper" "$1" 7 \
    2>"$STAGE/stderr" || status=$?
  [[ $status -eq 0 ]] || fail "the save said $status: $(cat "$STAGE/stderr")"
  [[ ! -s "$STAGE/stderr" ]] || fail "stderr: $(cat "$STAGE/stderr")"
}
folder=$STAGE/folder
mkdir "$folder"
chown nobody "$folder"
if [[ $CASE == bind ]]; then
  ini 4 "under the mount" >"$folder/Pivra100.ini"
  ini 3 "the volume" >"$STAGE/volume.ini"
  chown nobody "$folder/Pivra100.ini" "$STAGE/volume.ini"
  mount --bind "$STAGE/volume.ini" "$folder/Pivra100.ini"
  save_as_nobody "$folder/Pivra100.ini"
  mountpoint -q "$folder/Pivra100.ini" || fail "the mount is gone"
  [[ $(value "$STAGE/volume.ini" Round) == 7 ]] || fail "the volume holds Round=$(value "$STAGE/volume.ini" Round)"
  [[ $(value "$STAGE/volume.ini" Custom) == "the volume" ]] || fail "the volume lost its notes"
  umount "$folder/Pivra100.ini"
  [[ $(value "$folder/Pivra100.ini" Round) == 4 ]] || fail "the file under the mount was changed"
else
  mkdir "$STAGE/through"
  ini 3 "kept" >"$folder/Pivra100.ini"
  chown nobody "$folder/Pivra100.ini"
  chmod 640 "$folder/Pivra100.ini"
  bindfs --chmod-deny "$folder" "$STAGE/through"
  save_as_nobody "$STAGE/through/Pivra100.ini"
  fusermount -u "$STAGE/through"
  [[ $(value "$folder/Pivra100.ini" Round) == 7 ]] || fail "the file holds Round=$(value "$folder/Pivra100.ini" Round)"
  [[ $(value "$folder/Pivra100.ini" Custom) == kept ]] || fail "the file lost its notes"
  [[ $(stat -c %a "$folder/Pivra100.ini") == 640 ]] || fail "the mode became $(stat -c %a "$folder/Pivra100.ini")"
fi
[[ $(ls -A "$folder") == Pivra100.ini ]] || fail "left in the folder: $(ls -A "$folder")"
echo "save_mounts: $CASE: saved in place"
SCRIPT
