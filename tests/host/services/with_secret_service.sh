#!/bin/sh
# Runs the given command in a private D-Bus session whose Secret Service is a throwaway
# gnome-keyring, unlocked with a throwaway password, in a temporary home that is removed after.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
  dbus-run-session -- sh -c '
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    printf "throwaway" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    exec "$@"' with-secret-service "$@"
