#!/bin/sh
# The installation: `cmake --install` into a DESTDIR puts exactly the expected files in place,
# and `cpack -G DEB` makes a package that depends on the Qt 6 and QScintilla libraries and
# recommends the tools.
set -u
build=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install"
actual=$(cd "$stage/usr" && find . -type f | sed 's|^\./||' | sort)
expected=$(sort <<'LIST'
bin/ostrel
bin/ostrel-cc65-asm
bin/ostrel-cc65-c
share/applications/ostrel.desktop
share/doc/ostrel/changelog.gz
share/doc/ostrel/copyright
share/icons/hicolor/128x128/apps/ostrel.png
share/icons/hicolor/256x256/apps/ostrel.png
share/icons/hicolor/32x32/apps/ostrel.png
share/icons/hicolor/48x48/apps/ostrel.png
share/icons/hicolor/64x64/apps/ostrel.png
share/icons/hicolor/scalable/apps/ostrel.svg
share/metainfo/localhost.ostrel.ide.metainfo.xml
share/man/man1/ostrel-cc65-asm.1.gz
share/man/man1/ostrel-cc65-c.1.gz
share/man/man1/ostrel.1.gz
LIST
)
[ "$actual" = "$expected" ] || fail "installed files differ:
$(printf '%s\n' "$expected" > "$stage/expected"; printf '%s\n' "$actual" | diff "$stage/expected" -)"
[ -x "$stage/usr/bin/ostrel" ] && [ -x "$stage/usr/bin/ostrel-cc65-c" ] || fail "programs not executable"
# The system-wide default tool commands, where $XDG_CONFIG_DIRS finds them by default.
grep -q '^pcecc=ostrel-cc65-c' "$stage/etc/xdg/ostrel/ostrel.ini" || fail "no default settings in /etc/xdg/ostrel"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$stage/usr/share/applications/ostrel.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$stage/usr/share/metainfo/localhost.ostrel.ide.metainfo.xml" >/dev/null ||
        fail "metainfo"
fi

(cd "$stage" && cpack -G DEB -B "$stage/deb" --config "$build/CPackConfig.cmake" >/dev/null) || fail "cpack"
deb=$(ls "$stage"/deb/ostrel_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no .deb made"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6core6 libqt6gui6 libqt6widgets6 libqscintilla2-qt6 libqt6svg6; do
    echo "$depends" | grep -q "$library" || fail "the package does not depend on $library: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
[ "$recommends" = "cc65, mednafen" ] || fail "the package recommends: $recommends"
dpkg-deb -c "$deb" | grep -q '/usr/bin/ostrel$' || fail "the package lacks /usr/bin/ostrel"
# dpkg keeps a user's edits of the defaults only in a conffile.
[ "$(dpkg-deb -I "$deb" conffiles)" = /etc/xdg/ostrel/ostrel.ini ] || fail "conffiles: $(dpkg-deb -I "$deb" conffiles)"
if command -v man >/dev/null; then
    # man finds the installed page by the program's name, as after installing the package.
    [ "$(man --manpath="$stage/usr/share/man" -w ostrel)" = "$stage/usr/share/man/man1/ostrel.1.gz" ] ||
        fail "man does not find ostrel(1) in $stage/usr/share/man"
fi
echo PASS
