#!/usr/bin/env bash
# Installs every Debian package the project builds, tests or runs with. Idempotent: asks apt
# only for what is missing, and uses sudo when not root. Nothing is fetched from elsewhere.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libpng-dev
  libcurl4-openssl-dev libcpp-httplib-dev nlohmann-json3-dev libspdlog-dev libfmt-dev
  libutf8proc-dev libssl-dev libsqlite3-dev sqlite3 libsodium-dev libsimdjson-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-lato fonts-noto-color-emoji fonts-dejavu-core librsvg2-bin unicode-data
  hyperfine wrk xvfb xdotool curl python3
  postgresql redis-server haproxy libpq-dev libhiredis-dev libboost-dev libbrotli-dev zlib1g-dev
  ffmpeg chromium chromium-driver python3-selenium clang-format
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
