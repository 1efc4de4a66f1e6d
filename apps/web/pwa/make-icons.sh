#!/usr/bin/env bash
# Draws the Orbilo mark (the same shapes as orbilo.svg) with ImageMagick and writes the
# PNG icons and the Windows program icon. They are committed; run this only after changing
# the logo.
# Debian's ImageMagick has no SVG reader, so the shapes are drawn directly, at twice the
# size and scaled down for smooth edges.
set -euo pipefail
cd "$(dirname "$0")"

draw() { # $1: corner radius of the background at 1024 px; the rest: output options
  local r=$1; shift
  convert -size 1024x1024 xc:none \
    -fill '#211950' -draw "roundrectangle 0,0 1023,1023 $r,$r" \
    -fill none -stroke '#8c7bff' -strokewidth 44 \
    -draw "translate 512,512 rotate -28 ellipse 0,0 352,140 0,360" \
    -stroke '#f4f1ff' -strokewidth 88 -draw "circle 512,512 512,696" \
    -stroke none -fill '#ffb84d' -draw "circle 792,340 792,400" \
    "$@"
}

for size in 32 180 192; do
  draw 224 -resize "${size}x${size}" -strip "PNG32:orbilo-$size.png"
done
# The maskable icon fills the whole square; the launcher cuts its own shape.
draw 0 -resize 512x512 -strip PNG32:orbilo-512.png
# The Windows program icon: one icon group with the six sizes the shell and Explorer use.
draw 224 -depth 8 -define icon:auto-resize=256,64,48,32,24,16 ../../../src/platform/windows/resources/orbilo.ico
