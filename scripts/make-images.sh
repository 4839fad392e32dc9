#!/usr/bin/env bash
# Draws the editor's three embedded images into resources/: the maker logo (175 x 51) and the
# wordmarks of the X and XS models (392 x 84), all on a transparent ground. They are drawn at
# twice the size the editor shows them. The PNGs are committed; run this only to change them.
# Needs ImageMagick and the DejaVu fonts (scripts/setup-debian.sh installs both).
set -euo pipefail
cd "$(dirname "$0")/.."

out=resources
fonts=/usr/share/fonts/truetype/dejavu
bold="$fonts/DejaVuSans-Bold.ttf"
regular="$fonts/DejaVuSans.ttf"

for f in "$bold" "$regular"; do
    [ -f "$f" ] || { echo "make-images: missing font $f (install fonts-dejavu-core)" >&2; exit 1; }
done
command -v convert >/dev/null || { echo "make-images: ImageMagick's convert is missing" >&2; exit 1; }

ink='#262a33'      # near-black, for the names
accent='#c8362b'   # red, for the model letters and the emblem's core
muted='#4a505c'    # grey, for the taglines

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Output free of time stamps and comments, so a re-run gives the same bytes.
write_png() {
    convert "$1" -strip -define png:exclude-chunks=date,time -define png:color-type=6 "$2"
}

# --- Maker logo: a round emblem (a ring around three rising bars) and the name NORVIK ---------
convert -size 175x51 xc:none \
    -stroke "$ink" -strokewidth 4 -fill none -draw "circle 25,25.5 25,4.5" \
    -stroke none -fill "$accent" \
    -draw "roundrectangle 14,24 18,35 1.5,1.5" \
    -draw "roundrectangle 23,17 27,35 1.5,1.5" \
    -draw "roundrectangle 32,11 36,35 1.5,1.5" \
    -fill "$ink" -font "$bold" -pointsize 25 -kerning 1 \
    -annotate +55+35 'NORVIK' \
    "$tmp/logo.png"
write_png "$tmp/logo.png" "$out/NorvikLogo.png"

# --- Wordmarks: "KelvoPro" with the model letters, and a tagline underneath --------------------
wordmark() {
    local letters="$1" tagline="$2" file="$3"

    convert -background none -fill "$ink" -font "$bold" -pointsize 46 label:'KelvoPro' "$tmp/name.png"
    convert -background none -fill "$accent" -font "$bold" -pointsize 46 label:"$letters" "$tmp/letters.png"
    convert "$tmp/name.png" \( -size 8x1 xc:none \) "$tmp/letters.png" -background none +append "$tmp/title.png"
    convert -background none -fill "$muted" -font "$regular" -pointsize 19 label:"$tagline" "$tmp/tagline.png"

    convert -size 392x84 xc:none \
        "$tmp/title.png" -geometry +6+0 -composite \
        "$tmp/tagline.png" -geometry +8+58 -composite \
        "$tmp/wordmark.png"
    write_png "$tmp/wordmark.png" "$out/$file"
}

wordmark 'X'  'DAW control surface, 8 strips' KelvoProX.png
wordmark 'XS' 'Compact DAW mixer, 8 strips'   KelvoProXS.png

for f in NorvikLogo KelvoProX KelvoProXS; do
    identify -format "%f %wx%h\n" "$out/$f.png"
done
