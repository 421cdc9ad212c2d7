#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds a program outside the
# tree twice: through pkg-config and through the CMake package; checks that
# the archive exports nothing but the C API and namespace vq. Then builds
# the README's first program, taken from the README, with the README's
# command, and runs it headless under the capture (GIF_BUILT 1), or checks
# that the capture says it is not available (GIF_BUILT 0).
set -euo pipefail
build_dir=$1
source_dir=$2
gif_built=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
libdir=$(ls -d "$work"/prefix/lib*)

export PKG_CONFIG_PATH="$libdir/pkgconfig"
# shellcheck disable=SC2046
c++ -std=c++20 "$source_dir/tests/install/outside.cpp" -o "$work/outside" $(pkg-config --cflags --libs vq)
"$work/outside"

mkdir -p "$work/cmake-consumer"
cat >"$work/cmake-consumer/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(outside CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(vq REQUIRED)
add_executable(outside $source_dir/tests/install/outside.cpp)
target_link_libraries(outside PRIVATE vq::vq)
CMAKE
cmake -S "$work/cmake-consumer" -B "$work/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
"$work/cmake-build/outside"

# The archive exports the C API and names inside namespace vq, nothing else:
# an internal under a bare name could clash with a program that links it.
api=$(grep -ohE '\b[a-z_][a-z0-9_]*\(' "$source_dir/include/vq/vq.h" "$source_dir/include/vq/state.h" | tr -d '(' | sort -u)
strays=$(nm -C --defined-only "$libdir/libvq.a" |
  awk 'NF >= 3 && $2 ~ /^[TDBRVWGSu]$/ { $1 = ""; $2 = ""; sub(/^ +/, ""); print }' |
  grep -vE '^([^(]* )?((typeinfo|typeinfo name|vtable|VTT|guard variable|construction vtable) for )?(vq|std|__gnu_cxx)::' |
  grep -vE '^DW\.ref\.__gxx_personality_v0$' | sort -u |
  grep -vxF "$api" || true)
if [[ -n $strays ]]; then
  echo "libvq.a exports names outside the C API and namespace vq:" >&2
  echo "$strays" >&2
  exit 1
fi
# The section of the README, its first C++ block and its c++ command.
readme_section() {
  awk '/^## Using the library from your own program/ { on = 1; next } /^## / { on = 0 } on' "$source_dir/README.md"
}
mkdir "$work/hello"
cd "$work/hello"
readme_section | awk '/^```cpp$/ && !done { on = 1; next } /^```$/ && on { on = 0; done = 1 } on' >hello.cpp
build_command=$(readme_section | grep -m1 '^c++ hello.cpp' || true)
if [[ ! -s hello.cpp || -z $build_command ]]; then
  echo "check-install: the README has no first program or no command to build it" >&2
  exit 1
fi
eval "$build_command"
if [[ $gif_built == 1 ]]; then
  env -u DISPLAY VQ_CAPTURE="$work/hello/hello.gif" ./hello
  [[ $(head -c 6 hello.gif) == GIF89a ]] || { echo "check-install: hello.gif is no GIF" >&2; exit 1; }
else
  status=0
  env -u DISPLAY VQ_CAPTURE="$work/hello/hello.gif" ./hello 2>error.txt || status=$?
  [[ $status == 1 ]] && grep -q "not available" error.txt || {
    echo "check-install: without giflib the capture must say it is not available" >&2
    exit 1
  }
fi
