#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a distribution's reviewer, a machine's administrator and its users
# meet it: the source package and the binary one built once from this source, both lintian
# clean, the binary installed with apt and its own autopkgtest (debian/tests) passing on this
# machine, its menu entry and AppStream metainfo valid as installed, the user's guide installed
# with everything it links. The installed `pivra`, run as an ordinary user (nobody) with a home
# of its own and umask 077, shows its window, and when ended by SIGTERM has saved the whole
# settings file into ~/.config/pivra, private to the user, and written nothing under /usr.
# Removing the package leaves the user's file.
#
# Installing replaces a pivra package already installed, so this runs only under CI, as root.
source "$(dirname "$0")/lib.sh"
e2e_init package
if [[ -z "${CI:-}" ]]; then
  echo "SKIP package: it installs and removes the package pivra on this machine; it runs under CI (as root) only" >&2
  exit 77
fi
[[ $(id -u) == 0 ]] || fail "installing the package needs root"
need dpkg-buildpackage dpkg-dev
need dh debhelper
need lintian lintian
need autopkgtest autopkgtest
need xvfb-run xvfb
need xauth xauth
need xwd x11-apps
need appstreamcli appstream
need desktop-file-validate desktop-file-utils
need setpriv util-linux
need xprop x11-utils
id nobody >/dev/null 2>&1 || fail "no user nobody to run the program as"

INSTALLED=""
package_cleanup() {
  local rc=$?
  set +e
  [[ -n "$INSTALLED" ]] && dpkg -r pivra >/dev/null 2>&1
  (exit "$rc")
  cleanup
}
trap package_cleanup EXIT

# A copy of the source to build in: building writes into the tree and into its parent folder.
SRC=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$E2E_DIR/pkg/src"
started=$SECONDS
if git -C "$SRC" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$SRC" ls-files -z --cached --others --exclude-standard | tar -C "$SRC" --null -T - -cf -
else
  tar -C "$SRC" --exclude='./build*' --exclude='./obj-*' -cf - .
fi | tar -C "$E2E_DIR/pkg/src" -xf -

# The unit tests run in `make test` already: the package is built without them.
log "building the source and binary packages (make package)"
make -C "$E2E_DIR/pkg/src" package DEB_BUILD_OPTIONS="nocheck parallel=2" LINTIAN=: \
  >"$E2E_DIR/package-build.log" 2>&1 || {
  tail -n 40 "$E2E_DIR/package-build.log" >&2
  fail "make package failed"
}
version=$(dpkg-parsechangelog -l "$SRC/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
DEB="$E2E_DIR/pkg/src/build/pivra_${version}_${arch}.deb"
DSC="$E2E_DIR/pkg/src/build/pivra_${version}.dsc"
[[ -f "$DEB" ]] || fail "make package left no build/pivra_${version}_${arch}.deb"
[[ -f "$DSC" ]] || fail "make package left no source package build/pivra_${version}.dsc"
log "built $(basename "$DSC") and $(basename "$DEB") in $((SECONDS - started)) s"
# The source package holds the sources and nothing that building left.
listing=$(dpkg-source --no-check -x "$DSC" "$E2E_DIR/pkg/unpacked" >/dev/null 2>&1 &&
  cd "$E2E_DIR/pkg/unpacked" && find . -type f | sort) || fail "dpkg-source cannot unpack $(basename "$DSC")"
for f in ./debian/tests/control ./debian/tests/start-as-user ./COPYING ./LICENSES/GPL-3.0-or-later.txt ./docs/guide.md; do
  grep -qxF "$f" <<<"$listing" || fail "the source package lacks ${f#./}"
done
! grep -qE '^\./(build|obj-)' <<<"$listing" || fail "the source package holds build output: $(grep -E '^\./(build|obj-)' <<<"$listing" | head -n 3)"

log "lintian on the source and the binary package"
# Its tags go to stdout; stderr holds its own remarks (such as running as root).
lint=$(lintian --fail-on error,warning "$DSC" "$DEB" 2>"$E2E_DIR/lintian.stderr") ||
  fail "lintian failed: $lint $(cat "$E2E_DIR/lintian.stderr")"
[[ -z "$lint" ]] || fail "lintian reports: $lint"

log "installing"
INSTALLED=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$DEB" \
  >"$E2E_DIR/apt.log" 2>&1 || { cat "$E2E_DIR/apt.log" >&2; fail "apt-get install failed"; }
[[ "$(dpkg-query -W -f='${Status} ${Version}' pivra)" == "install ok installed $version" ]] ||
  fail "pivra $version is not installed"
[[ -L /usr/bin/pivra ]] || fail "/usr/bin/pivra is not a link"
[[ "$(readlink -f /usr/bin/pivra)" == */Pivra120 && -x "$(readlink -f /usr/bin/pivra)" ]] ||
  fail "/usr/bin/pivra leads to $(readlink -f /usr/bin/pivra), not the program Pivra120"

ENTRY=/usr/share/applications/pivra.desktop
out=$(desktop-file-validate "$ENTRY" 2>&1) || fail "desktop-file-validate $ENTRY: $out"
[[ -z "$out" ]] || fail "desktop-file-validate $ENTRY: $out"
for line in Exec=pivra TryExec=pivra Icon=pivra Categories=Education\;Literature\;; do
  grep -qxF "$line" "$ENTRY" || fail "$ENTRY has no line $line"
done
for size in 32 48 64 128 256; do
  [[ -f /usr/share/icons/hicolor/${size}x${size}/apps/pivra.png ]] || fail "no ${size}x${size} icon"
done
METAINFO=/usr/share/metainfo/io.github.pivra.Pivra.metainfo.xml
out=$(appstreamcli validate --no-net "$METAINFO" 2>&1) || fail "appstreamcli validate $METAINFO: $out"
[[ -f /usr/share/man/man1/pivra.1.gz ]] || fail "no man page pivra(1)"

# The user's guide that the README and the man page point to, with every picture and page it
# links, as files a browser or a Markdown viewer opens (not compressed).
DOC=/usr/share/doc/pivra
[[ -f "$DOC/guide.md" ]] || fail "the package installs no user's guide $DOC/guide.md"
zgrep -qF "$DOC/guide.md" /usr/share/man/man1/pivra.1.gz || fail "the man page does not name $DOC/guide.md"
# Links to files beside it: neither addresses nor anchors.
links=$(grep -oE '\]\([^)#: ]+[)#]' "$DOC/guide.md" | sed 's/^..//; s/.$//' | sort -u)
[[ -n "$links" ]] || fail "the guide links no picture"
while read -r target; do
  [[ -f "$DOC/$target" ]] || fail "the guide links $target, which the package does not install in $DOC"
  cmp -s "$DOC/$target" "$SRC/docs/$target" || fail "$DOC/$target is not docs/$target"
done <<<"$links"
log "the guide and the $(wc -l <<<"$links") files it links are in $DOC"

# The package's own autopkgtest, run here as the README says, from the top of the source.
log "autopkgtest"
status=0
(cd "$E2E_DIR/pkg/src" && autopkgtest . "./build/$(basename "$DEB")" -- null) >"$E2E_DIR/autopkgtest.log" 2>&1 || status=$?
if [[ "$status" != 0 ]]; then
  tail -n 60 "$E2E_DIR/autopkgtest.log" >&2
  fail "autopkgtest failed with status $status"
fi
grep -qE '^start-as-user +PASS' "$E2E_DIR/autopkgtest.log" || {
  tail -n 60 "$E2E_DIR/autopkgtest.log" >&2
  fail "autopkgtest did not pass start-as-user"
}

# A user of this machine: a home of its own, a private umask, a session's environment.
USER_HOME="$E2E_DIR/home"
mkdir -m 700 "$USER_HOME" "$E2E_DIR/user-runtime"
chown nobody "$USER_HOME" "$E2E_DIR/user-runtime"
chmod 755 "$E2E_DIR"
INI="$USER_HOME/.config/pivra/Pivra100.ini"
start_xvfb
touch "$E2E_DIR/stamp"
sleep 1  # so that anything written under /usr from now on is newer than the stamp
(
  cd "$USER_HOME"
  umask 077
  exec setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
    env -i PATH=/usr/bin:/bin HOME="$USER_HOME" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$E2E_DIR/user-runtime" \
    LANG=C.UTF-8 pivra
) >>"$E2E_DIR/app.stdout" 2>>"$E2E_DIR/app.stderr" &
APP_PID=$!
log "pivra started as nobody, pid $APP_PID"
find_main_window
wm_class=$(xprop -id "$MAIN_WID" WM_CLASS)
[[ "$wm_class" == 'WM_CLASS(STRING) = "Pivra120", "Pivra120"' ]] || fail "the window's class is $wm_class"
step Return "Enter on 開始 did not start the drill" 1000 "the question"  # round 1 begins
kill -TERM "$APP_PID"
wait_exit "$WAIT_SECONDS"
[[ "$APP_STATUS" == 0 ]] || fail "SIGTERM ended pivra with status $APP_STATUS"
expect_quiet

check_ini_layout
expect_values Round=1 SavePref=1 Interval=150
[[ "$(stat -c '%U %a' "$INI")" == "nobody 600" ]] || fail "the file is $(stat -c '%U %a' "$INI"), not nobody's with mode 600"
for folder in "$USER_HOME/.config" "$USER_HOME/.config/pivra"; do
  [[ "$(stat -c '%U %a' "$folder")" == "nobody 700" ]] ||
    fail "$folder is $(stat -c '%U %a' "$folder"), not nobody's with mode 700"
done
written=$(find /usr -xdev \( -newer "$E2E_DIR/stamp" -o -cnewer "$E2E_DIR/stamp" \) -print 2>/dev/null | head -n 5)
[[ -z "$written" ]] || fail "written under /usr while pivra ran: $written"
[[ -z "$(find /usr -xdev -name 'Pivra100.ini*' -print -quit 2>/dev/null)" ]] || fail "a settings file lies under /usr"

log "removing the package"
cp "$INI" "$E2E_DIR/saved.ini"
dpkg -r pivra >"$E2E_DIR/dpkg.log" 2>&1 || { cat "$E2E_DIR/dpkg.log" >&2; fail "dpkg -r pivra failed"; }
INSTALLED=""
[[ ! -e /usr/bin/pivra && ! -e "$ENTRY" ]] || fail "dpkg -r left the program or its menu entry"
cmp -s "$INI" "$E2E_DIR/saved.ini" || fail "removing the package changed or removed the user's file"
log "passed in $((SECONDS - started)) s"
