#!/usr/bin/env bash
# Renders every SVG of assets/pictures to PNG with rsvg-convert (Debian librsvg2-bin), keeping the
# folder structure: assets/pictures/profile-icons/x.svg -> OUT/profile-icons/x.png.
# Usage: scripts/render-pictures.sh [OUT]   (default: build/pictures, relative to the repository)
# Sizes: banner* 1000x300, logo* and sponsor-* 512x512, everything else 256x256.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
src="$root/assets/pictures"
out="${1:-$root/build/pictures}"

command -v rsvg-convert >/dev/null || {
  echo "rsvg-convert not found: install librsvg2-bin (scripts/install-deps.sh)" >&2
  exit 1
}

count=0
while IFS= read -r -d '' svg; do
  rel="${svg#"$src"/}"
  png="$out/${rel%.svg}.png"
  name="$(basename "$svg")"
  case "$name" in
    banner*) size=(-w 1000 -h 300) ;;
    logo* | sponsor-*) size=(-w 512 -h 512) ;;
    *) size=(-w 256 -h 256) ;;
  esac
  mkdir -p "$(dirname "$png")"
  # Skip pictures that are already up to date, so a build step can call this cheaply.
  if [ ! -f "$png" ] || [ "$svg" -nt "$png" ]; then
    rsvg-convert "${size[@]}" -f png -o "$png.tmp" "$svg"
    mv "$png.tmp" "$png"
  fi
  count=$((count + 1))
done < <(find "$src" -name '*.svg' -print0 | sort -z)

echo "Rendered $count pictures into $out"
