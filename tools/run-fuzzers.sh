#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang with ASan and UBSan) and
# runs each for SECONDS seconds (default 10), one after another, one job
# each, on its committed corpus in fuzz/corpus/NAME. Inputs found on the way
# go to a scratch directory, so the committed corpus changes only by hand
# (fuzz_NAME -merge=1 fuzz/corpus/NAME DIR). A finding is kept as
# build/fuzz/findings/NAME-crash-... and makes the script fail.
#   tools/run-fuzzers.sh [SECONDS] [NAME ...]     e.g. 600 lzw print_engine
# FUZZ_FLAGS adds libFuzzer options to every run (e.g. -max_len=1024).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
shift $(($# > 0 ? 1 : 0))
names=("$@")
if ((${#names[@]} == 0)); then
  for src in fuzz/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    names+=("${name#fuzz_}")
  done
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
findings=build/fuzz/findings
mkdir -p "$findings"
status=0
for name in "${names[@]}"; do
  mkdir -p "$scratch/$name" "fuzz/corpus/$name"
  log=$scratch/$name.log
  # shellcheck disable=SC2086  # FUZZ_FLAGS is a list of options
  if build/fuzz/fuzz/fuzz_"$name" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="$findings/$name-" ${FUZZ_FLAGS:-} "$scratch/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz $name: ${runs:-?} runs in ${seconds} s, nothing found"
  else
    echo "fuzz $name: FINDING (kept in $findings)" >&2
    tail -n 40 "$log" >&2
    status=1
  fi
done
exit $status
