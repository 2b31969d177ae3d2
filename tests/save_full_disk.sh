#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A save on a full file system changes nothing: the file stays byte for byte as it was, and one
# line on stderr says why. Both ways of saving: replacing the file (its folder is writable) and
# rewriting it in place (the folder is root's, the file the user's, as in a shared install).
# Runs in a private mount namespace on a small tmpfs, saving as nobody; needs root.
#   save_full_disk.sh <settings_save_helper>
set -euo pipefail
helper=$1
if [[ $(id -u) -ne 0 ]]; then
  [[ -n "${CI:-}" ]] && { echo "save_full_disk: needs root (a tmpfs in a private mount namespace)" >&2; exit 1; }
  echo "SKIP save_full_disk: needs root (a tmpfs in a private mount namespace)" >&2
  exit 77
fi
getent passwd nobody >/dev/null || { echo "save_full_disk: no user nobody" >&2; exit 1; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
chmod 755 "$stage"
cp "$helper" "$stage/helper"
chmod 755 "$stage/helper"

export STAGE=$stage
unshare -m --propagation private bash -euo pipefail <<'SCRIPT'
fs=$STAGE/fs
mkdir "$fs"
mount -t tmpfs -o size=1m,mode=755 tmpfs "$fs"
fail() { echo "save_full_disk: FAILED: $*" >&2; exit 1; }

# One case: the folder's owner, then the expected reason.
check() {
  local owner=$1 case=$2
  local folder=$fs/$case file=$fs/$case/Pivra100.ini
  mkdir "$folder"
  # The user's record without the program's keys, just under one page: the save must grow it.
  {
    printf '[Pivra100.Record]\r\n'
    for n in $(seq 1 100); do printf 'A%d=12,7,5,3\r\n' "$n"; done
  } >"$file"
  local size
  size=$(stat -c %s "$file")
  printf '; %s\r\n' "$(head -c $((4090 - size - 4)) /dev/zero | tr '\0' x)" >>"$file"
  [[ $(stat -c %s "$file") -eq 4090 ]] || fail "fixture is $(stat -c %s "$file") bytes"
  chown nobody "$file"
  chown "$owner" "$folder"
  cp "$file" "$STAGE/before"
  dd if=/dev/zero of="$fs/fill-$case" bs=1k 2>/dev/null || true
  local status=0
  setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups -- "$STAGE/helper" "$file" 7 \
    2>"$STAGE/stderr" || status=$?
  [[ $status -eq 1 ]] || fail "$case: the save said $status, not 1"
  local said
  said=$(cat "$STAGE/stderr")
  [[ "$said" == "Pivra120: cannot write $file: No space left on device" ]] || fail "$case: stderr: $said"
  cmp "$STAGE/before" "$file" || fail "$case: the file changed"
  [[ $(ls -A "$folder") == Pivra100.ini ]] || fail "$case: left in the folder: $(ls -A "$folder")"
  rm -f "$fs/fill-$case"
  echo "save_full_disk: $case: unchanged, and said so"
}
check nobody replaced
check root in-place
SCRIPT
