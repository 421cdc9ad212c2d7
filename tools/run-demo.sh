#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the
# demo. Without a display there is no window to show it in: the capture tool
# then writes the scene's frames as PNG files instead.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target vqdemo vqcapture

if [[ -n "${DISPLAY:-}" ]]; then
  exec build/release/vqdemo
fi
echo "No DISPLAY: writing the scene's frames to out/frames instead (see README)."
mkdir -p out/frames
build/release/vqcapture out/frames
