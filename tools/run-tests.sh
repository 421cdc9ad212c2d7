#!/usr/bin/env bash
# Installs what is missing, checks the floors of the tree, builds every
# configuration and runs every test: the release build with all tests (the
# X11 ones against private Xvfb servers), the ASan+UBSan build with the unit
# tests, the TSan build with the two-thread tests, and every fuzz target for
# a few seconds on its committed corpus (tools/run-fuzzers.sh), so that the
# targets keep building and the corpora keep passing.
#
# The floors (tools/check-floors.sh): host/ includes nothing of rt/ or gfx/,
# rt/ nothing of gfx/, and only host/ and gfx/drivers/ include platform
# headers. The install test also checks that libvq.a exports only the C API
# and names in namespace vq.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
tools/check-floors.sh

jobs=${JOBS:-$(nproc)}
for preset in release asan tsan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

# The X11 tests start a private Xvfb per test process.
echo "== release: all tests"
ctest --preset release -j "$jobs"
echo "== asan: unit tests"
ctest --preset asan -j "$jobs"
echo "== tsan: two-thread tests"
ctest --preset tsan -j "$jobs" --no-tests=ignore
echo "== fuzz: every target on its corpus"
tools/run-fuzzers.sh "${FUZZ_SECONDS:-5}"
echo "All tests passed."
