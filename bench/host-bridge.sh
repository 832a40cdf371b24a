#!/usr/bin/env bash
# Command bridge figures of the desktop host: the round trip of 10,000 small invoke calls
# (median and 95th percentile) and the throughput of one 50 MiB raw body sent to a worker
# command, each with the longest stall of the host's main loop meanwhile. Runs under Xvfb when
# there is no display. Prints figures and asserts nothing.
#
#   bench/host-bridge.sh [calls] [MiB]    (build first: cmake --build build)
#
# PAGEWELL_BUILD_DIR picks another build folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${PAGEWELL_BUILD_DIR:-$root/build}

if [ ! -x "$build/pagewell-bridge-bench" ]; then
  echo "[pagewell] $build/pagewell-bridge-bench is missing: build the host first" >&2
  exit 1
fi

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" \
  "$build/pagewell-bridge-bench" "${1:-10000}" "${2:-50}"
