#!/usr/bin/env bash
# cmake --install puts the program, its help page, the desktop entry, the
# AppStream metainfo and the icons where a Linux desktop looks for them, and
# the desktop's own validators accept the entry and the metainfo.
set -u
build=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

expected=(bin/tarrik share/tarrik/box.html share/applications/tarrik.desktop
          share/metainfo/org.tarrik.Tarrik.metainfo.xml)
for size in 16 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/tarrik.png"); done
for f in "${expected[@]}"; do [ -f "$prefix/$f" ] || fail "not installed: $f"; done
[ -x "$prefix/bin/tarrik" ] || fail "bin/tarrik is not executable"

desktop-file-validate "$prefix/share/applications/tarrik.desktop" || fail "desktop-file-validate refused the entry"
appstreamcli validate --no-net "$prefix/share/metainfo/org.tarrik.Tarrik.metainfo.xml" ||
    fail "appstreamcli refused the metainfo"
for key in "Name=Tarrik" "Icon=tarrik" "Exec=tarrik" "Categories=Game;LogicGame;"; do
    grep -qx "$key" "$prefix/share/applications/tarrik.desktop" || fail "the desktop entry lacks $key"
done
grep -q "^Name\[zh_CN\]=." "$prefix/share/applications/tarrik.desktop" || fail "no Chinese name"
grep -q "^Comment\[zh_CN\]=." "$prefix/share/applications/tarrik.desktop" || fail "no Chinese comment"

# Each icon is an RGBA PNG of the size its folder names.
python3 - "$prefix/share/icons/hicolor" <<'PY' || fail "an icon is not the size its folder says"
import glob, os, struct, sys
icons = sorted(glob.glob(os.path.join(sys.argv[1], "*", "apps", "tarrik.png")))
assert len(icons) == 6, icons
for path in icons:
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR", path
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    size = int(os.path.basename(os.path.dirname(os.path.dirname(path))).split("x")[0])
    assert (width, height, depth, colour) == (size, size, 8, 6), (path, width, height, depth, colour)
PY
echo "install: every file in place, desktop entry and metainfo valid"
