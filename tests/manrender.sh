#!/bin/sh
# Each manual page renders with man-db and groff without a warning.
set -u
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v man >/dev/null || { echo "SKIP: man is not installed"; exit 77; }

for page in "$@"; do
    [ -s "$page" ] || fail "$page is missing or empty"
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "$page: man failed: $warnings"
    [ -z "$warnings" ] || fail "$page: $warnings"
done
echo PASS
