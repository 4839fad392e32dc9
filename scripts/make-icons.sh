#!/usr/bin/env bash
# Renders the desktop icons from their hand-drawn SVGs in resources/icons/: the editor's icon and
# the icon of a .tesk file, at every size of the hicolor theme, into resources/icons/hicolor/
# (laid out as the theme is, so that the install copies the folder as it is). The PNGs are
# committed; run this only after changing an SVG.
# Needs rsvg-convert and ImageMagick (scripts/setup-debian.sh installs both).
set -euo pipefail
cd "$(dirname "$0")/.."

src=resources/icons
out=$src/hicolor
sizes=(16 22 24 32 48 64 128 256 512)

for tool in rsvg-convert convert; do
    command -v "$tool" >/dev/null || { echo "make-icons: $tool is missing (run scripts/setup-debian.sh)" >&2; exit 1; }
done

# name of the SVG (without .svg) and the theme's context folder it belongs in
icons=(
    "com.norviksound.KelvoProX apps"
    "application-x-kelvopro-tesk mimetypes"
)

for entry in "${icons[@]}"; do
    read -r name context <<<"$entry"
    for size in "${sizes[@]}"; do
        folder="$out/${size}x${size}/$context"
        mkdir -p "$folder"
        # rsvg-convert draws each size from the vectors (no downscaled blur); convert only
        # strips what would make the bytes differ between runs.
        rsvg-convert --width "$size" --height "$size" "$src/$name.svg" |
            convert png:- -strip -define png:exclude-chunks=date,time -define png:color-type=6 \
                "$folder/$name.png"
    done
done

find "$out" -name '*.png' | sort | while read -r f; do
    identify -format "%d/%f %wx%h\n" "$f"
done
