#!/usr/bin/env bash
# Hot-corner and tray figures of the desktop host: the thread's processor time with both surfaces
# off and while watching with the pointer far from them (PAGEWELL_BENCH_IDLE_SECONDS, 60 by
# default), the pointer reaching the corner to the tile mapped, and a tray Activate to the
# panel's "open" motion. Runs in a session bus and under Xvfb of its own. Prints figures and
# asserts nothing.
#
#   bench/host-hot-corner.sh    (build first: cmake --build build)
#
# PAGEWELL_BUILD_DIR picks another build folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${PAGEWELL_BUILD_DIR:-$root/build}

if [ ! -x "$build/pagewell-hot-corner-bench" ]; then
  echo "[pagewell] $build/pagewell-hot-corner-bench is missing: build the host first" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" \
  dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24" "$build/pagewell-hot-corner-bench"
