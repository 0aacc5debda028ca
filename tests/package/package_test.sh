#!/usr/bin/env bash
# Makes the Debian package from an already-built tree, installs it with dpkg into a root of its
# own, uses the installed copy as a clinic would, removes it and checks that nothing is left.
# Arguments: the build folder and the project's version.
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package test: $*" >&2
  exit 1
}

if ! (cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack failed"
fi
deb=$work/out/orx-icd10_${version}_amd64.deb
[ -f "$deb" ] || fail "expected $(basename "$deb"), cpack made: $(ls "$work/out")"
[ "$(dpkg-deb -f "$deb" Package)" = orx-icd10 ] || fail "wrong package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "wrong version $(dpkg-deb -f "$deb" Version)"
has() {  # field, package: the field names the package, with or without a version
  local list
  list=", $(dpkg-deb -f "$deb" "$1"),"
  [[ $list == *", $2,"* || $list == *", $2 ("* ]] || fail "$1 lacks $2: $list"
}
# Computed from the linked libraries, and the plugins Qt loads at run time.
for p in libqt6core6 libqt6widgets6 libqt6sql6 libsqlite3-0 libqt6sql6-sqlite qt6-qpa-plugins; do
  has Depends "$p"
done
has Recommends libqt6sql6-psql
has Recommends odbc-postgresql

root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The libraries it depends on are this machine's, not the fresh root's; a slim machine's
# exclusion of manual pages and documentation would hide them from the check.
in_root=(dpkg --root="$root" --log=/dev/null --force-not-root --force-depends --path-include='*')
"${in_root[@]}" -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i failed"; }

expected=$(printf '%s\n' /usr/bin/orx-icd10 /usr/share/applications/orx-icd10.desktop \
  /usr/share/doc/orx-icd10/copyright /usr/share/man/man1/orx-icd10.1.gz \
  /usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/orx-icd10.png |
  sort)
"${in_root[@]}" -L orx-icd10 >"$work/listed"
installed=$(while read -r f; do [ -d "$root$f" ] || echo "$f"; done <"$work/listed" | sort)
[ "$installed" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$installed"))"

for size in 16 22 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/orx-icd10.png
  # A PNG's width and height are the big-endian numbers at bytes 16 and 20.
  read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$icon")
  [ "$w $h" = "$size $size" ] || fail "$icon is $w x $h"
done
desktop-file-validate --no-hints "$root/usr/share/applications/orx-icd10.desktop" ||
  fail "desktop-file-validate refused the menu entry"
MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/orx-icd10.1.gz" >"$work/man.txt" \
  2>"$work/man.err" || fail "man -l failed: $(cat "$work/man.err")"
[ ! -s "$work/man.err" ] || fail "man -l warned: $(cat "$work/man.err")"
grep -q "orx-icd10 $version" "$work/man.txt" || fail "the manual page lacks the version"

# The installed copy, run as a user of the clinic would, in a home of its own.
bin=$root/usr/bin/orx-icd10
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM ORX_SETTINGS ORX_DEFAULT_DATA XDG_DATA_HOME \
  XDG_CONFIG_HOME
export HOME=$work/home
mkdir -p "$HOME" "$work/launched"
[ "$("$bin" --version)" = "orx-icd10 $version" ] || fail "--version says $("$bin" --version)"
"$bin" demo "$work/clinic" >/dev/null || fail "demo failed"
(cd "$work/clinic" && "$bin" --data . --settings orx-settings.ini prepare) >"$work/prepare.txt" ||
  fail "prepare failed"
grep -q "diagnoses to convert" "$work/prepare.txt" || fail "prepare said $(cat "$work/prepare.txt")"
# Without --data every command uses the user's data folder, or the one the installation settings
# name; never the working folder it was started in.
user_data=$HOME/.local/share/Orvex/orx-icd10
"$bin" demo "$user_data" >/dev/null || fail "demo in the user's data folder failed"
(cd "$work/launched" && "$bin" prepare 2>/dev/null) >"$work/prepare.txt" ||
  fail "prepare without --data failed"
grep -q "diagnoses to convert" "$work/prepare.txt" ||
  fail "prepare without --data did not use $user_data: $(cat "$work/prepare.txt")"
(cd "$work/launched" && "$bin" report >/dev/null 2>&1) || fail "report without --data failed"
(cd "$work/launched" && ORX_DEFAULT_DATA=$work/named "$bin" prepare >/dev/null 2>&1) ||
  fail "prepare with a named data folder failed"
[ -f "$work/named/orxdb.db" ] || fail "no database in the data folder the settings name"
[ -z "$(ls -A "$work/launched")" ] || fail "the working folder got $(ls -A "$work/launched")"

"${in_root[@]}" --purge orx-icd10 >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg --purge failed"; }
left=$(cd "$root" && find . -mindepth 1 -not -path ./var -not -path ./var/lib -not -path './var/lib/dpkg*' | sort)
[ -z "$left" ] || fail "left behind after removal: $left"
echo "package test: $(basename "$deb") installed, used and removed"
