#!/usr/bin/env bash
# Rebuilds the data-block generator and regenerates the committed
# gfx/core/internal_data_block.cpp from the three font files in FONT_DIR
# (cp437-8x8.bin, cp437-8x14.bin, cp437-8x16.bin).
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 FONT_DIR" >&2
  exit 2
fi
fonts=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null
cmake --build --preset release --target vq_gen_internal_data
build/release/vq_gen_internal_data \
  "$fonts/cp437-8x8.bin" "$fonts/cp437-8x14.bin" "$fonts/cp437-8x16.bin" \
  gfx/core/internal_data_block.cpp
