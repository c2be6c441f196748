#!/bin/sh
# The options that `ostrel --help` lists are exactly those in the OPTIONS section of ostrel(1).
set -u
ostrel=$1
page=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$ostrel" --help) || fail "--help exit code $?"
# Help lines "  -h, --help     text": the names before the gap of two blanks.
from_help=$(printf '%s\n' "$help" | sed -n '/^Options:$/,$p' | grep -E '^ +-' |
    sed -E 's/^ +//; s/  .*//' | tr ',' '\n' | tr -d ' ' | sort)
# Tagged paragraphs ".TP" then ".BR \-h \", \" \-\-help": the tag's words that start with '-'.
from_page=$(sed -n '/^\.SH OPTIONS$/,/^\.SH /p' "$page" | sed -n '/^\.TP/{n;p;}' |
    sed -E 's/\\-/-/g; s/\\f[BIRP]//g; s/^\.[A-Z]+ //; s/"[^"]*"/ /g' | tr ' ' '\n' | grep -E '^-' | sort)

[ -n "$from_help" ] || fail "no option found in --help: $help"
[ "$from_help" = "$from_page" ] || fail "--help and $page list different options:
--help: $(echo $from_help)
page:   $(echo $from_page)"
echo PASS
