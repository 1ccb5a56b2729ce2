#!/usr/bin/env bash
# cpack makes a Debian package that holds the program, the desktop entry and
# the icons, and depends on the packages of the libraries the program links.
set -u
build=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || fail "cpack failed: $(tail -n 20 "$out/cpack.log")"
deb=$(ls "$out"/tarrik_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no .deb made: $(ls "$out")"

contents=$(dpkg-deb -c "$deb") || fail "dpkg-deb cannot read $deb"
for f in ./usr/bin/tarrik ./usr/share/tarrik/box.html ./usr/share/applications/tarrik.desktop \
         ./usr/share/metainfo/org.tarrik.Tarrik.metainfo.xml; do
    grep -q " $f\$" <<<"$contents" || fail "$f is not in the package"
done
for size in 16 32 48 64 128 256; do
    grep -q " ./usr/share/icons/hicolor/${size}x${size}/apps/tarrik.png\$" <<<"$contents" ||
        fail "the ${size}x${size} icon is not in the package"
done

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libsdl2-mixer-2.0-0 libsqlite3-0 fonts-wqy-microhei; do
    grep -q "\b$package\b" <<<"$depends" || fail "the package does not depend on $package: $depends"
done
echo "deb: $(basename "$deb") holds the game and depends on: $depends"
