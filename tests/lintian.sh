#!/bin/sh
# Debian's own checker accepts the package that `cpack -G DEB` makes: no error and no warning.
set -u
build=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v lintian >/dev/null || { echo "SKIP: lintian is not installed"; exit 77; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
(cd "$stage" && cpack -G DEB -B "$stage/deb" --config "$build/CPackConfig.cmake" >/dev/null) || fail "cpack"
deb=$(ls "$stage"/deb/ostrel_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no .deb made"

# lintian warns on stderr when run as root, as CI does; the tags come on stdout.
report=$(lintian --fail-on none "$deb" 2>"$stage/stderr") || fail "lintian did not run: $(cat "$stage/stderr")"
echo "$report"
# The default maintainer (OSTREL_PACKAGE_MAINTAINER) has an address on localhost on purpose: no
# real address is invented for it. lintian's bogus-mail-host tags for that address, in the control
# file and in the changelog that names the maintainer, are the only ones allowed; a package built
# for distribution sets a real maintainer and gets neither.
default_maintainer_tags='^E: ostrel: bogus-mail-host Maintainer ostrel@localhost$
^E: ostrel: bogus-mail-host-in-debian-changelog ostrel@localhost \(for version [^)]*\) \[usr/share/doc/ostrel/changelog\.gz:1\]$'
tags=$(printf '%s\n' "$report" | grep -E '^[EW]: ' | grep -vE "$default_maintainer_tags")
[ -z "$tags" ] || fail "lintian reports:
$tags"
echo PASS
