#!/usr/bin/env bash
# Notch relay figures, in-process: a notch keystroke reaching main's document, a change in main
# reaching the notch editor, hello to the first doc of a 2,000-block page, and a keystroke while
# 20 neighbours preload.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/web" && npx vitest bench --run notch/notch.bench.ts)
