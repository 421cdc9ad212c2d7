#!/usr/bin/env bash
# Installs what building, testing and running Vellumark needs on Debian 12.
# Run as root; packages already present are left alone. clang-14 with its
# runtime libraries (libFuzzer, the sanitizers) builds the fuzz targets.
#   --peers  also the graphics libraries bench_peers measures against, and
#            what tools/peers-table.py needs (not needed otherwise)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libx11-dev libxext-dev libxrandr-dev libgl-dev libpng-dev libgif-dev
  libgl1-mesa-dri libglx-mesa0
  libgtest-dev libbenchmark-dev libxpresent1
  xvfb xdotool x11-apps x11-utils x11-xserver-utils imagemagick tmux openbox
  clang-14 libclang-rt-14-dev
)
for arg in "$@"; do
  case $arg in
    --peers) packages+=(liballegro4-dev libsdl2-dev libsdl2-gfx-dev libpixman-1-dev python3 util-linux) ;;
    *) echo "install-deps: unknown option $arg" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "install-deps: missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${missing[@]}"
fi
