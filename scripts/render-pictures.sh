#!/usr/bin/env bash
# Renders every SVG of assets/pictures to PNG with rsvg-convert (Debian librsvg2-bin), keeping the
# folder structure: assets/pictures/profile-icons/x.svg -> OUT/profile-icons/x.png.
# Usage: scripts/render-pictures.sh [OUT [SVG]]   (OUT defaults to build/pictures in the repository)
#   With SVG, renders only that picture, always (the build calls it once per picture); without, renders
#   every picture that is missing or older than its SVG.
# Sizes: banner* 1000x300, button-* 640x200, logo*, sponsor-* and premio-* 512x512, everything else 256x256.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
src="$root/assets/pictures"
out="${1:-$root/build/pictures}"
only="${2:-}"

command -v rsvg-convert >/dev/null || {
  echo "rsvg-convert not found: install librsvg2-bin (scripts/install-deps.sh)" >&2
  exit 1
}

# Renders one SVG of assets/pictures into OUT ("always", or only when stale); the size comes from the
# file's name.
render() {
  local svg="$1" rel png name size
  rel="${svg#"$src"/}"
  [ "$rel" != "$svg" ] || { echo "not under $src: $svg" >&2; exit 1; }
  png="$out/${rel%.svg}.png"
  name="$(basename "$svg")"
  case "$name" in
    banner*) size=(-w 1000 -h 300) ;;
    button-*) size=(-w 640 -h 200) ;;
    logo* | sponsor-* | premio-*) size=(-w 512 -h 512) ;;
    *) size=(-w 256 -h 256) ;;
  esac
  mkdir -p "$(dirname "$png")"
  if [ "$2" = always ] || [ ! -f "$png" ] || [ "$svg" -nt "$png" ]; then
    rsvg-convert "${size[@]}" -f png -o "$png.tmp" "$svg"
    mv "$png.tmp" "$png"
  fi
}

if [ -n "$only" ]; then
  render "$(cd "$(dirname "$only")" && pwd)/$(basename "$only")" always
  exit 0
fi

count=0
while IFS= read -r -d '' svg; do
  # Skip pictures that are already up to date, so a manual run is cheap.
  render "$svg" if-stale
  count=$((count + 1))
done < <(find "$src" -name '*.svg' -print0 | sort -z)

echo "Rendered $count pictures into $out"
