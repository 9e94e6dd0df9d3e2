#!/bin/sh
# check_install.sh CMAKE BUILD_DIR PREFIX HAS_REEFWICK
# Installs BUILD_DIR into PREFIX (emptied first) and checks the layout.
set -u
cmake_cmd=$1 build=$2 prefix=$3 has_reefwick=$4
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

rm -rf "$prefix"
# A DESTDIR from the caller would send the files elsewhere.
if ! env -u DESTDIR "$cmake_cmd" --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
fi

need_file() { [ -f "$prefix/$1" ] || fail "missing $1"; }
need_exe() { [ -f "$prefix/$1" ] && [ -x "$prefix/$1" ] || fail "missing or not executable: $1"; }

need_exe bin/reefwick-tank
need_file share/reefwick/tanks/tetra.rwd
need_file share/icons/hicolor/48x48/apps/reefwick.png
need_file share/applications/reefwick.desktop
need_file share/man/man1/reefwick.1
need_file share/man/man1/reefwick-tank.1
need_file share/xscreensaver/config/reefwick.xml
if [ "$has_reefwick" = 1 ]; then
  need_exe bin/reefwick
  need_exe libexec/xscreensaver/reefwick
else
  [ ! -e "$prefix/bin/reefwick" ] || fail "bin/reefwick installed without the desktop backend"
fi
[ ! -e "$prefix/share/reefwick/tanks/.tankgen-files" ] || fail "the generator's file list was installed"

# The configuration file must be well-formed XML, or xscreensaver drops the entry.
xml=$prefix/share/xscreensaver/config/reefwick.xml
if [ -f "$xml" ]; then
  if command -v python3 >/dev/null 2>&1; then
    python3 -c 'import xml.dom.minidom,sys; xml.dom.minidom.parse(sys.argv[1])' "$xml" || fail "reefwick.xml is not well-formed"
  elif command -v xmllint >/dev/null 2>&1; then
    xmllint --noout "$xml" || fail "reefwick.xml is not well-formed"
  else
    echo "note: neither python3 nor xmllint found; reefwick.xml not parsed" >&2
  fi
  grep -q '<screensaver name="reefwick"' "$xml" || fail "reefwick.xml names no reefwick screensaver"
  grep -q '<command arg="-root"/>' "$xml" || fail "reefwick.xml does not pass -root"
fi

desktop=$prefix/share/applications/reefwick.desktop
if [ -f "$desktop" ]; then
  for line in '[Desktop Entry]' 'Type=Application' 'Name=Reefwick' 'Exec=reefwick /c' 'Icon=reefwick'; do
    grep -qxF "$line" "$desktop" || fail "reefwick.desktop lacks the line: $line"
  done
  if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$desktop" || fail "reefwick.desktop does not validate"
  fi
fi

# Man pages: groff warns about unknown macros and bad escapes.
if command -v groff >/dev/null 2>&1; then
  for page in reefwick.1 reefwick-tank.1; do
    f=$prefix/share/man/man1/$page
    [ -f "$f" ] || continue
    warnings=$(groff -man -Tutf8 -ww -z "$f" 2>&1)
    [ -z "$warnings" ] || fail "$page: $warnings"
  done
fi

# The installed tool must load the installed default tank, both by path and
# by name from inside the tank folder (nothing from the build tree).
tool=$prefix/bin/reefwick-tank
tanks=$prefix/share/reefwick/tanks
if [ -x "$tool" ] && [ -f "$tanks/tetra.rwd" ]; then
  env -u REEFWICK_TANK_DIR "$tool" check "$tanks/tetra.rwd" || fail "reefwick-tank check tetra.rwd exited $?"
  (cd "$tanks" && env -u REEFWICK_TANK_DIR "$tool" render tetra.rwd --out "$prefix.png" --seed 1 --frames 2) \
    || fail "reefwick-tank render from the tank folder failed"
  [ -s "$prefix.png" ] || fail "reefwick-tank render wrote nothing"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures install check(s) failed" >&2
  exit 1
fi
echo "install layout ok under $prefix"
