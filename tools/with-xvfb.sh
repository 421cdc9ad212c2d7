#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb server, then stops it.
# The server is started with -displayfd, so the command starts only once the
# server accepts connections.
set -euo pipefail

fifo=$(mktemp -u)
mkfifo "$fifo"
log=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >"$log" 2>&1 &
xvfb_pid=$!
read -r display_number <"$fifo"
rm -f "$fifo"

stop_xvfb() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -f "$log"
}
trap stop_xvfb EXIT

export DISPLAY=":$display_number"
"$@"
