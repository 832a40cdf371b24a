#!/bin/sh
# Runs a test executable from a bundle layout of its own, as an installed host runs, so that
# what only an installed host does is on.
set -eu
bundle_dir=$(mktemp -d)
trap 'rm -rf "$bundle_dir"' EXIT
mkdir -p "$bundle_dir/Pagewell.app/Contents/MacOS"
cp "$1" "$bundle_dir/Pagewell.app/Contents/MacOS/"
executable="$bundle_dir/Pagewell.app/Contents/MacOS/$(basename "$1")"
shift
"$executable" "$@"
