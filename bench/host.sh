#!/usr/bin/env bash
# Start-up figures of the desktop host: from process start to the first page's load, to its
# first paint and to window "main" on screen (median of several runs, under Xvfb when there is
# no display), and the size of the embedded web client. Prints figures and asserts nothing.
#
#   bench/host.sh [runs]        (default 5; build first: cmake --build build)
#
# PAGEWELL_BUILD_DIR picks another build folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${PAGEWELL_BUILD_DIR:-$root/build}
runs=${1:-5}
run_deadline_ms=15000

if [ ! -x "$build/pagewell" ] || [ ! -x "$build/pagewell-asset-stats" ]; then
  echo "[pagewell] $build/pagewell is missing: build the host first" >&2
  exit 1
fi

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

now_ms() { date +%s%3N; }

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "n/a"; else if (NR % 2) print v[(NR + 1) / 2]; else print int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

since_start() { if [ -n "$1" ]; then echo "$(($1 - start)) ms"; else echo never; fi; }

mark_of() { sed -n "s/^\[pagewell\] $1 \([0-9]*\)$/\1/p" "$2" | head -n 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

loads=()
paints=()
shows=()
for run in $(seq 1 "$runs"); do
  log="$scratch/run-$run.log"
  # A fresh data folder each run, so every run starts like a first launch.
  start=$(now_ms)
  PAGEWELL_BENCH=1 XDG_DATA_HOME="$scratch/data-$run" XDG_CACHE_HOME="$scratch/cache-$run" \
    "$build/pagewell" 2>"$log" &
  host=$!
  while ! { grep -q '^\[pagewell\] first paint ' "$log" && grep -q '^\[pagewell\] main visible ' "$log"; } &&
    [ $(($(now_ms) - start)) -lt $run_deadline_ms ]; do
    sleep 0.02
  done
  kill -TERM "$host" 2>/dev/null || true
  wait "$host" 2>/dev/null || true
  loaded=$(mark_of "page loaded" "$log")
  painted=$(mark_of "first paint" "$log")
  visible=$(mark_of "main visible" "$log")
  [ -n "$loaded" ] && loads+=($((loaded - start)))
  [ -n "$painted" ] && paints+=($((painted - start)))
  [ -n "$visible" ] && shows+=($((visible - start)))
  echo "run $run: page loaded $(since_start "$loaded"), first paint $(since_start "$painted")," \
    "main visible $(since_start "$visible")"
done

echo "host start to page loaded, median of ${#loads[@]}: $(printf '%s\n' "${loads[@]}" | median) ms"
echo "host start to first paint, median of ${#paints[@]}: $(printf '%s\n' "${paints[@]}" | median) ms"
echo "host start to main visible, median of ${#shows[@]}: $(printf '%s\n' "${shows[@]}" | median) ms"
echo "embedded web client:"
"$build/pagewell-asset-stats" | sed 's/^/  /'
