#!/usr/bin/env bash
# Design-system figures: emoji search, QR encoding and colorway maths. Prints timings; asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx vitest bench --run ui/bench
