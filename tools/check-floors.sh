#!/usr/bin/env bash
# The floors of the tree, checked over its #include lines. Each floor may
# include the floors below it, never one above:
#   host/                the Linux stand-ins: nothing of rt/ or gfx/
#   rt/                  the runtime core: host/, never gfx/
#   gfx/                 the graphics layers: rt/ and host/
#   demo/, tools/, examples/   programs on the C API
# Only host/ and gfx/drivers/ include platform headers (X11, GLX, the
# terminal's), so the platform stays out of the core.
set -euo pipefail
cd "$(dirname "$0")/.."

failed=0
forbid() {
  local what=$1 pattern=$2
  shift 2
  local hits
  hits=$(grep -rnE --include='*.cpp' --include='*.h' "$pattern" "$@" || true)
  if [[ -n $hits ]]; then
    echo "floor check: $what" >&2
    echo "$hits" >&2
    failed=1
  fi
}

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*'
forbid "host/ includes rt/ or gfx/" "${include}\"(rt|gfx)/" host
forbid "rt/ includes gfx/" "${include}\"gfx/" rt
forbid "platform headers outside host/ and gfx/drivers/" \
  "${include}<(X11/|GL/|termios\.h|sys/ioctl\.h|pty\.h|term\.h)" \
  include rt gfx/core gfx/draw gfx/console demo

((failed == 0)) && echo "floor check: every include runs downward"
exit "$failed"
