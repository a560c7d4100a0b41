#!/bin/sh
# Installs the built plug-in where GIMP 2.10 finds it, or removes exactly
# what an earlier install put there.
#
#   sh scripts/install.sh install BUILD_DIR
#   sh scripts/install.sh uninstall BUILD_DIR
#
# Where: with PREFIX or DESTDIR set (packagers), the system's plug-in folder
# $DESTDIR$PREFIX/lib/gimp/2.0/plug-ins/vamo_qt (PREFIX defaults to /usr);
# otherwise the current user's GIMP profile: $GIMP2_DIRECTORY when set (a
# relative one is taken from the home folder, as GIMP does), else
# ${XDG_CONFIG_HOME:-$HOME/.config}/GIMP/2.10, in its plug-ins/vamo_qt folder.
#
# GIMP sets a profile up (brushes, scripts, patterns, templates...) only
# when its folder does not exist yet, so the install never makes that
# folder itself: when it is missing, GIMP is started once without its
# window to make it, and with no GIMP to start the install stops and says
# what to do.
#
# The install records every folder it created and the file it wrote in
# BUILD_DIR/install_manifest.txt, with the profile it installed into; the
# uninstall removes the file, then those folders while they are empty, and
# nothing else: never the profile or a folder above it.
set -eu

action=${1:-}
BUILD=${2:-build}
MANIFEST="$BUILD/install_manifest.txt"
PLUGIN="$BUILD/plugin/vamo_qt"

fail() {
    echo "install: $*" >&2
    exit 1
}

packaged() {
    [ -n "${PREFIX:-}" ] || [ -n "${DESTDIR:-}" ]
}

# The user's GIMP profile folder, as GIMP 2.10 finds it.
profile_folder() {
    if [ -n "${GIMP2_DIRECTORY:-}" ]; then
        case "$GIMP2_DIRECTORY" in
            /*) printf '%s\n' "$GIMP2_DIRECTORY" ;;
            *)
                [ -n "${HOME:-}" ] || fail "GIMP2_DIRECTORY is relative and HOME is not set"
                printf '%s\n' "$HOME/$GIMP2_DIRECTORY"
                ;;
        esac
    elif [ -n "${XDG_CONFIG_HOME:-}" ]; then
        printf '%s\n' "$XDG_CONFIG_HOME/GIMP/2.10"
    elif [ -n "${HOME:-}" ]; then
        printf '%s\n' "$HOME/.config/GIMP/2.10"
    else
        fail "neither HOME nor GIMP2_DIRECTORY is set; cannot tell where GIMP's profile is"
    fi
}

plugin_folder() {
    if packaged; then
        printf '%s\n' "${DESTDIR:-}${PREFIX:-/usr}/lib/gimp/2.0/plug-ins/vamo_qt"
    else
        printf '%s\n' "$(profile_folder)/plug-ins/vamo_qt"
    fi
}

# Lets GIMP make its own profile when there is none yet: started once in
# batch mode, without a window, with the caller's environment (which tells
# it where the profile goes).
make_profile() {
    profile=$1
    [ -d "$profile" ] && return 0
    [ -e "$profile" ] && fail "'$profile' exists and is not a folder"
    gimp=""
    for candidate in gimp-console-2.10 gimp-console; do
        if command -v "$candidate" >/dev/null 2>&1; then
            gimp=$candidate
            break
        fi
    done
    [ -n "$gimp" ] || fail "GIMP has no profile in '$profile' yet, and no gimp-console-2.10 was found to make one.
install: start GIMP 2.10 once and quit it (it sets up its profile on its first start), then run 'make install' again."
    echo "install: GIMP has no profile in '$profile' yet; starting $gimp once so that it sets it up"
    if ! "$gimp" -i -d -f -b '(gimp-quit 0)' </dev/null >"$BUILD/gimp_first_start.log" 2>&1 || [ ! -d "$profile" ]; then
        fail "$gimp did not set up the profile '$profile' (its output is in $BUILD/gimp_first_start.log).
install: start GIMP 2.10 once and quit it, then run 'make install' again."
    fi
    rm -f "$BUILD/gimp_first_start.log"
}

# Creates the folder and its missing parents, listing each one created in
# the manifest (outermost first).
make_folders() {
    missing=""
    dir=$1
    while [ ! -d "$dir" ]; do
        [ -e "$dir" ] && fail "'$dir' exists and is not a folder"
        missing="$dir
$missing"
        dir=$(dirname "$dir")
    done
    printf '%s' "$missing" | while IFS= read -r d; do
        [ -n "$d" ] || continue
        mkdir "$d"
        printf 'folder %s\n' "$d" >>"$MANIFEST.new"
    done
}

install_plugin() {
    [ -x "$PLUGIN" ] || fail "$PLUGIN is missing; build it first (make build)"
    [ -e "$MANIFEST" ] && fail "an earlier install is recorded in $MANIFEST; run 'make uninstall' first"
    folder=$(plugin_folder)
    target="$folder/vamo_qt"
    [ -e "$target" ] && fail "'$target' exists already (installed by hand?); remove it first"
    if ! packaged; then
        profile=$(profile_folder)
        make_profile "$profile"
        printf 'profile %s\n' "$profile" >"$MANIFEST.new"
    else
        : >"$MANIFEST.new"
    fi
    make_folders "$folder"
    tmp=$(mktemp "$folder/.vamo_qt.XXXXXX")
    if ! cp "$PLUGIN" "$tmp" || ! chmod 0755 "$tmp" || ! mv "$tmp" "$target"; then
        rm -f "$tmp"
        fail "could not write '$target'"
    fi
    printf 'file %s\n' "$target" >>"$MANIFEST.new"
    mv "$MANIFEST.new" "$MANIFEST"
    echo "install: $target"
    echo "install: restart GIMP; the filter window is under Filters > V'AMO-Qt..."
}

uninstall_plugin() {
    if [ ! -e "$MANIFEST" ]; then
        echo "uninstall: nothing recorded in $MANIFEST; nothing removed"
        return 0
    fi
    # The file first, then the folders, innermost first.
    grep '^file ' "$MANIFEST" | while IFS= read -r line; do
        f=${line#file }
        if [ -f "$f" ] && [ ! -L "$f" ]; then
            rm -f "$f"
            echo "uninstall: removed $f"
        fi
    done
    # The profile and the folders above it are GIMP's (or the user's), even
    # when an earlier install recorded them.
    profile=$(sed -n 's/^profile //p' "$MANIFEST" | head -n 1)
    grep '^folder ' "$MANIFEST" | sed 's/^folder //' | sort -r | while IFS= read -r d; do
        if [ -n "$profile" ]; then
            case "$profile/" in
                "$d"/*) continue ;;
            esac
        fi
        rmdir "$d" 2>/dev/null && echo "uninstall: removed $d" || true
    done
    rm -f "$MANIFEST"
}

case "$action" in
    install) install_plugin ;;
    uninstall) uninstall_plugin ;;
    *) fail "usage: sh scripts/install.sh install|uninstall BUILD_DIR" ;;
esac
