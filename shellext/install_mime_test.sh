#!/usr/bin/env bash
# Installs the icon handler's component into a scratch prefix and checks that the desktop's
# MIME lookup names the model type for a model file, and that the installed thumbnailer entry
# runs the installed program.
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/prefix" --component kxshell > "$work/install.log"
update-mime-database "$work/prefix/share/mime"
cp "$(dirname "$0")/testdata/header_pkt4.pmxl" "$work/model.pmxl"
type=$(XDG_DATA_DIRS="$work/prefix/share" XDG_DATA_HOME="$work/prefix/share" \
       XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$work/model.pmxl")
if [ "$type" != "application/x-kx2d-model" ]; then
    echo "xdg-mime names '$type' for a model file" >&2
    exit 1
fi
# The type is claimed by content too (signature and header stream), and has an icon of its own.
grep -aq "application/x-kx2d-model" "$work/prefix/share/mime/magic"
test -f "$work/prefix/share/icons/hicolor/48x48/mimetypes/application-x-kx2d-model.png"
if command -v gio > /dev/null; then
    cp "$work/model.pmxl" "$work/renamed.bin"
    by_content=$(XDG_DATA_DIRS="$work/prefix/share" XDG_DATA_HOME="$work/prefix/share" \
                 gio info -a standard::content-type "$work/renamed.bin" |
                 sed -n 's/^ *standard::content-type: //p')
    if [ "$by_content" != "application/x-kx2d-model" ]; then
        echo "a model without its suffix is typed '$by_content'" >&2
        exit 1
    fi
fi
entry="$work/prefix/share/thumbnailers/kxshell.thumbnailer"
grep -q "^MimeType=application/x-kx2d-model;$" "$entry"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
cmd=${exec_line//%s/48}
cmd=${cmd//%i/$work/model.pmxl}
cmd=${cmd//%o/$work/thumb.png}
$cmd
cmp "$work/thumb.png" "$(dirname "$0")/icons/icon02_model.png"
echo "ok: $type"
