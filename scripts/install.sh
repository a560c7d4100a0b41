#!/bin/sh
# Installs the built plug-in where GIMP 2.10 finds it, or removes exactly
# what an earlier install put there.
#
#   sh scripts/install.sh install BUILD_DIR
#   sh scripts/install.sh uninstall BUILD_DIR
#
# Where: with PREFIX or DESTDIR set (packagers), the system's plug-in folder
# $DESTDIR$PREFIX/lib/gimp/2.0/plug-ins/vamo_qt (PREFIX defaults to /usr);
# otherwise the current user's GIMP profile: $GIMP2_DIRECTORY when set, else
# ${XDG_CONFIG_HOME:-$HOME/.config}/GIMP/2.10, in its plug-ins/vamo_qt folder.
#
# The install records every folder it created and the file it wrote in
# BUILD_DIR/install_manifest.txt; the uninstall removes the file, then those
# folders while they are empty, and nothing else.
set -eu

action=${1:-}
BUILD=${2:-build}
MANIFEST="$BUILD/install_manifest.txt"
PLUGIN="$BUILD/plugin/vamo_qt"

fail() {
    echo "install: $*" >&2
    exit 1
}

plugin_folder() {
    if [ -n "${PREFIX:-}" ] || [ -n "${DESTDIR:-}" ]; then
        printf '%s\n' "${DESTDIR:-}${PREFIX:-/usr}/lib/gimp/2.0/plug-ins/vamo_qt"
    elif [ -n "${GIMP2_DIRECTORY:-}" ]; then
        printf '%s\n' "$GIMP2_DIRECTORY/plug-ins/vamo_qt"
    elif [ -n "${XDG_CONFIG_HOME:-}" ]; then
        printf '%s\n' "$XDG_CONFIG_HOME/GIMP/2.10/plug-ins/vamo_qt"
    elif [ -n "${HOME:-}" ]; then
        printf '%s\n' "$HOME/.config/GIMP/2.10/plug-ins/vamo_qt"
    else
        fail "neither HOME nor GIMP2_DIRECTORY is set; cannot tell where GIMP's profile is"
    fi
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
    : >"$MANIFEST.new"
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
    grep '^folder ' "$MANIFEST" | sed 's/^folder //' | sort -r | while IFS= read -r d; do
        rmdir "$d" 2>/dev/null && echo "uninstall: removed $d" || true
    done
    rm -f "$MANIFEST"
}

case "$action" in
    install) install_plugin ;;
    uninstall) uninstall_plugin ;;
    *) fail "usage: sh scripts/install.sh install|uninstall BUILD_DIR" ;;
esac
