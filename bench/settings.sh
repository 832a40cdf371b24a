#!/usr/bin/env bash
# Settings search per keystroke (median target: under 0.2 ms). Prints timings; asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx vitest bench --run settings/bench
