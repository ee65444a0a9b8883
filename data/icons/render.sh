#!/usr/bin/env bash
# Renders the PNG icons from the SVG (needs rsvg-convert, Debian librsvg2-bin; ImageMagick
# for the Windows .ico). The results are committed, so builds need neither.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 128 256; do
    rsvg-convert -w "$size" -h "$size" org.vantorel.Vantorel.svg -o "org.vantorel.Vantorel-$size.png"
done
convert org.vantorel.Vantorel-{16,32,48,256}.png ../../app/vantorel.ico
rm org.vantorel.Vantorel-16.png org.vantorel.Vantorel-32.png
