#!/usr/bin/env bash
# Drop and notch panel figures of the desktop host: a drop announced to the page (text, a 10 MB
# image file), the page reading a 100 MB dropped file, and the panel's first paint after "open"
# made and shown again, beside window "main"'s first paint. Runs under Xvfb when there is no
# display. Prints figures and asserts nothing.
#
#   bench/host-notch.sh    (build first: cmake --build build)
#
# PAGEWELL_BUILD_DIR picks another build folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${PAGEWELL_BUILD_DIR:-$root/build}

if [ ! -x "$build/pagewell-notch-bench" ]; then
  echo "[pagewell] $build/pagewell-notch-bench is missing: build the host first" >&2
  exit 1
fi

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" "$build/pagewell-notch-bench"
