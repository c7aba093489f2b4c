#!/usr/bin/env bash
# Renders the sponsors' videos with the ffmpeg command (Debian ffmpeg): portrait 720x1280, 30 fps,
# H.264 in MP4 with an AAC track of tones, made from the project's own sponsor pictures (rendered
# here with rsvg-convert), colour gradients, Lato texts and sine tones. No footage is downloaded.
# Usage: scripts/make-videos.sh OUT [NAME]   (without NAME renders every clip)
# Clips: anuncio-galaxia (12 s), anuncio-ritmo (14 s).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:?usage: make-videos.sh OUT [NAME]}"
only="${2:-}"
for tool in ffmpeg rsvg-convert; do
  command -v "$tool" >/dev/null || { echo "$tool not found (scripts/install-deps.sh)" >&2; exit 1; }
done
font_black="$(fc-match -f '%{file}' 'Lato:black')"
font_bold="$(fc-match -f '%{file}' 'Lato:bold')"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# clip NAME SECONDS LOGO COLOUR1 COLOUR2 TITLE LINE NOTES...
#   NOTES are the tone frequencies in Hz, one per beat of half a second, looping over the clip.
clip() {
  local name="$1" seconds="$2" logo="$3" c1="$4" c2="$5" title="$6" line="$7"
  shift 7
  local notes=("$@")
  local beats=${#notes[@]}
  # One sine expression picks the note of the current beat; a short fade at each beat keeps it soft.
  local expr="0" i
  for i in "${!notes[@]}"; do
    expr="if(eq(mod(floor(t*2),$beats),$i),${notes[$i]},$expr)"
  done
  rsvg-convert -w 520 -h 520 "$root/assets/pictures/$logo.svg" -o "$work/$name-logo.png"
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "gradients=s=720x1280:c0=$c1:c1=$c2:x0=0:y0=0:x1=720:y1=1280:speed=0.02:d=$seconds:r=30" \
    -loop 1 -framerate 30 -t "$seconds" -i "$work/$name-logo.png" \
    -f lavfi -i "aevalsrc='0.25*sin(2*PI*($expr)*t)*min(1,8*mod(t,0.5))*min(1,4*(0.5-mod(t,0.5)))':s=44100:d=$seconds" \
    -filter_complex "\
[1:v]scale=w='520':h='520',format=rgba[logo];\
[0:v][logo]overlay=x='(W-w)/2':y='330+40*sin(2*PI*t/4)':format=auto[bg];\
[bg]drawtext=fontfile='$font_black':text='$title':fontcolor=white:fontsize=72:x=(w-text_w)/2:y=960:alpha='min(1,t/1.5)',\
drawtext=fontfile='$font_bold':text='$line':fontcolor=0xFFC83D:fontsize=44:x=(w-text_w)/2:y=1080:alpha='min(1,max(0,(t-1.5)/1.5))',\
format=yuv420p[v]" \
    -map "[v]" -map 2:a -c:v libx264 -preset veryfast -profile:v high -crf 26 -g 30 \
    -c:a aac -b:a 96k -shortest -movflags +faststart "$work/$name.mp4"
  mv "$work/$name.mp4" "$out/$name.mp4"
}

want() { [ -z "$only" ] || [ "$only" = "$1" ]; }

want anuncio-galaxia && clip anuncio-galaxia 12 sponsor-galaxia 0x3B1370 0xE6007E \
  "Planetario Galaxia" "¡Mirá las estrellas de cerca!" 523 659 784 1047 784 659
want anuncio-ritmo && clip anuncio-ritmo 14 sponsor-ritmo 0x2A0E52 0xB5006A \
  "Ritmo Total" "La música que te acompaña" 440 554 659 880 659 554 440 330
exit 0
