#!/bin/sh
# Runs the given command on the current X display with a window manager (openbox) beside it, so
# that windows can be moved the way a desktop moves them; the manager ends with the command.
set -eu
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
trap 'kill "$manager" 2>/dev/null || true' EXIT
"$@"
