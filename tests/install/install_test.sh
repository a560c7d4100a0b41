#!/bin/sh
# `make install` / `make uninstall` with private homes and profiles:
#   - into a fresh home, before GIMP's first start: GIMP sets its profile up
#     with every folder it makes on its own first start, the plug-in lands
#     in ~/.config/GIMP/2.10/plug-ins/vamo_qt/vamo_qt, the real gimp-console
#     lists the procedure from that file under Filters, and the uninstall
#     leaves GIMP's profile with every folder GIMP made, plug-ins/ included;
#   - a fresh home with no GIMP to start: the install refuses, says what to
#     do and creates nothing;
#   - into GIMP2_DIRECTORY, XDG_CONFIG_HOME and DESTDIR/PREFIX: the right
#     place, and the uninstall leaves the tree exactly as it was;
#   - a second install refuses and changes nothing; an uninstall with nothing
#     recorded removes nothing.
#
#   sh install_test.sh SOURCE_DIR PLUGIN_EXECUTABLE
set -u
SRC=$1
PLUGIN=$2
failures=0
T=$(mktemp -d "${TMPDIR:-/tmp}/vamo_install_test.XXXXXX")
trap 'rm -rf "$T"' EXIT INT TERM

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# A build folder of the test's own, so the install record is private.
mkdir -p "$T/build/plugin"
cp "$PLUGIN" "$T/build/plugin/vamo_qt"

# Every entry under a folder with its type, mode and size.
snapshot() {
    (cd "$1" && find . -printf '%p %y %m %s\n' | sort)
}

# make install / uninstall without rebuilding (-o build), in a clean
# environment except for the variables given.
run_make() {
    target=$1
    shift
    env -i PATH="$PATH" "$@" make -s -C "$SRC" -o build "$target" BUILD="$T/build"
}

check_installed() {
    [ -f "$1" ] || { fail "no plug-in at $1"; return; }
    cmp -s "$1" "$PLUGIN" || fail "$1 differs from the built plug-in"
    [ "$(stat -c %a "$1")" = 755 ] || fail "$1 has mode $(stat -c %a "$1"), not 755"
}

# The folders of a profile, relative to it.
folders() {
    (cd "$1" && find . -type d | sort)
}

# 0. What GIMP makes on its own first start, in a home of its own.
R="$T/reference"
mkdir -p "$R/.config"
env -i PATH="$PATH" HOME="$R" gimp-console-2.10 -i -d -f -b '(gimp-quit 0)' >"$T/reference.log" 2>&1 ||
    fail "GIMP's own first start failed: $(cat "$T/reference.log")"
reference=$(folders "$R/.config/GIMP/2.10")
echo "$reference" | grep -qx './brushes' || fail "GIMP's own profile has no brushes folder: $reference"

# 1. A fresh home, GIMP never started: install, GIMP lists the procedure
#    from the file, uninstall.
H="$T/home"
mkdir -p "$H/.config"
before=$(snapshot "$H")
run_make install HOME="$H" >"$T/install.out" 2>&1 || fail "make install: $(cat "$T/install.out")"
target="$H/.config/GIMP/2.10/plug-ins/vamo_qt/vamo_qt"
check_installed "$target"
[ "$(folders "$H/.config/GIMP/2.10")" = "$(printf '%s\n./plug-ins/vamo_qt' "$reference" | sort)" ] ||
    fail "the profile is not the one GIMP makes, plus the plug-in's folder: $(folders "$H/.config/GIMP/2.10")"
grep -q "V'AMO-Qt" "$T/install.out" || fail "make install does not say where the filter is: $(cat "$T/install.out")"

out="$T/plugins.txt"
env -u XDG_CONFIG_HOME -u GIMP2_DIRECTORY HOME="$H" QT_QPA_PLATFORM=offscreen \
    gimp-console-2.10 -i -d -f --batch-interpreter=plug-in-script-fu-eval \
    -b "(let ((p (open-output-file \"$out\"))) (write (gimp-plugins-query \"\") p) (newline p) (write (gimp-procedural-db-proc-info \"plug-in-vamo-qt\") p) (close-output-port p))" \
    -b '(gimp-quit 0)' >"$T/gimp.log" 2>&1
if [ ! -s "$out" ]; then
    fail "GIMP wrote no listing; its output: $(cat "$T/gimp.log")"
else
    grep -qF "\"$target\"" "$out" || fail "GIMP does not list the plug-in from $target: $(cat "$out")"
    grep -qF "<Image>/Filters/V'AMO-Qt..." "$out" || fail "no menu entry under Filters: $(cat "$out")"
    grep -qF "\"V'AMO-Qt (2.9.8)\"" "$out" || fail "the procedure is not registered: $(cat "$out")"
fi
# A second install refuses and changes nothing.
mid=$(snapshot "$H")
run_make install HOME="$H" >"$T/again.out" 2>&1 && fail "a second install succeeded"
grep -q "make uninstall" "$T/again.out" || fail "a second install does not say why: $(cat "$T/again.out")"
[ "$(snapshot "$H")" = "$mid" ] || fail "a refused install changed the profile"
run_make uninstall HOME="$H" >"$T/uninstall.out" 2>&1 || fail "make uninstall: $(cat "$T/uninstall.out")"
[ -e "$H/.config/GIMP/2.10/plug-ins/vamo_qt" ] && fail "the plug-in's folder is still there"
[ "$(folders "$H/.config/GIMP/2.10")" = "$reference" ] ||
    fail "the uninstall did not leave GIMP's own folders: $(folders "$H/.config/GIMP/2.10")"
[ -e "$H/.config/GIMP/2.10/pluginrc" ] || fail "the uninstall removed GIMP's own files"
[ -e "$T/build/install_manifest.txt" ] && fail "the install record is left after the uninstall"
# Nothing recorded: nothing removed.
mid=$(snapshot "$H")
run_make uninstall HOME="$H" >"$T/none.out" 2>&1 || fail "an uninstall with nothing recorded failed"
[ "$(snapshot "$H")" = "$mid" ] || fail "an uninstall with nothing recorded changed the profile"

# 1b. A fresh home and no GIMP to start: the install refuses, says what to
#     do, and creates nothing. PATH holds only the tools make and the
#     install script use.
B="$T/bin"
mkdir -p "$B"
for tool in make sh nproc dirname mkdir mktemp cp chmod mv rm grep sed sort rmdir head cat; do
    found=$(command -v "$tool") && ln -s "$found" "$B/$tool"
done
N="$T/nogimp"
mkdir -p "$N/.config"
before=$(snapshot "$N")
env -i PATH="$B" HOME="$N" make -s -C "$SRC" -o build install BUILD="$T/build" >"$T/nogimp.out" 2>&1 &&
    fail "an install with no profile and no GIMP succeeded: $(cat "$T/nogimp.out")"
grep -q "start GIMP 2.10 once" "$T/nogimp.out" || fail "the refusal does not say what to do: $(cat "$T/nogimp.out")"
[ "$(snapshot "$N")" = "$before" ] || fail "a refused install changed the home: $(snapshot "$N")"
[ -e "$T/build/install_manifest.txt" ] && fail "a refused install left an install record"
[ -e "$T/build/install_manifest.txt.new" ] && fail "a refused install left a partial install record"

# 2. The other places, each with a tree that must come back exactly; the
#    profiles exist (GIMP has started once), the XDG one without plug-ins/.
#    name | variables | where the plug-in goes (relative to $T/place)
while IFS='|' read -r name vars where; do
    P="$T/place"
    rm -rf "$P"
    mkdir -p "$P/home/.config" "$P/profile/plug-ins/other" "$P/xdg/GIMP/2.10" "$P/home/gimp-profile" "$P/stage/usr/lib"
    echo "kept" >"$P/profile/plug-ins/other/readme.txt"
    before=$(snapshot "$P")
    # shellcheck disable=SC2086
    run_make install HOME="$P/home" $(echo "$vars" | sed "s|@|$P|g") >"$T/p.out" 2>&1 ||
        fail "$name: make install: $(cat "$T/p.out")"
    check_installed "$P/$where"
    # shellcheck disable=SC2086
    run_make uninstall HOME="$P/home" $(echo "$vars" | sed "s|@|$P|g") >"$T/p.out" 2>&1 ||
        fail "$name: make uninstall: $(cat "$T/p.out")"
    [ "$(snapshot "$P")" = "$before" ] || fail "$name: the uninstall did not leave the tree as it was"
done <<ROWS
GIMP2_DIRECTORY|GIMP2_DIRECTORY=@/profile|profile/plug-ins/vamo_qt/vamo_qt
GIMP2_DIRECTORY relative to the home|GIMP2_DIRECTORY=gimp-profile|home/gimp-profile/plug-ins/vamo_qt/vamo_qt
XDG_CONFIG_HOME|XDG_CONFIG_HOME=@/xdg|xdg/GIMP/2.10/plug-ins/vamo_qt/vamo_qt
DESTDIR|DESTDIR=@/stage|stage/usr/lib/gimp/2.0/plug-ins/vamo_qt/vamo_qt
DESTDIR and PREFIX|DESTDIR=@/stage PREFIX=/opt/gimp|stage/opt/gimp/lib/gimp/2.0/plug-ins/vamo_qt/vamo_qt
ROWS

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "install and uninstall: all checks passed"
