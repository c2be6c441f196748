#!/bin/sh
# The command line: help and version need no display; an unknown option is refused.
set -u
ostrel=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$ostrel" --help) || fail "--help exit code $?"
echo "$out" | grep -q '^Usage: ostrel \[options\] \[file\.\.\.\]$' || fail "--help printed: $out"
# A copy in a folder it can write keeps its settings beside itself, and says so.
echo "$out" | grep -qxF "Settings file: $(cd "$(dirname "$ostrel")" && pwd -P)/ostrel.ini" || fail "--help printed: $out"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$ostrel" --version) || fail "--version exit code $?"
echo "$out" | grep -Eq '^ostrel [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version printed: $out"

err=$(QT_QPA_PLATFORM=offscreen "$ostrel" --frobnicate 2>&1 >/dev/null)
code=$?
[ "$code" -eq 2 ] || fail "unknown option exit code $code"
[ "$(printf '%s\n' "$err" | grep -c .)" -eq 1 ] || fail "unknown option message: $err"
echo "$err" | grep -q -- "--frobnicate" || fail "unknown option message: $err"
echo PASS
