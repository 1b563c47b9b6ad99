#!/usr/bin/env bash
# Renders the product logo to the PNG sizes served beside it (run after editing the SVG; the PNGs are
# committed so that the build needs no ImageMagick).
set -euo pipefail
cd "$(dirname "$0")/../assets/medias/logos"
for taille in 256 512 1024; do
  convert -background none -density $((taille * 96 / 256)) logo-trelmo-vuv.svg \
    -resize "${taille}x${taille}" -depth 8 -strip -define png:exclude-chunks=date,time \
    "logo-trelmo-${taille}.png"
done
