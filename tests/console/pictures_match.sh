#!/usr/bin/env bash
# The console build's generated files (drawn by its own ARM generators under
# the emulator) must equal the desktop build's byte for byte: the pictures,
# the skin, the icon and the font tables.
# Usage: pictures_match.sh DESKTOP_BUILD CONSOLE_BUILD
set -euo pipefail
desktop=$1 console=$2
[ -d "$desktop/inkquill" ] || { echo "the desktop build ($desktop) has no staged program: build it first" >&2; exit 1; }
status=0 count=0
files=$(cd "$desktop/inkquill" && find . -name '*.png' | LC_ALL=C sort)
for f in $files generated/font_glyphs.cpp; do
  case $f in generated/*) a=$desktop/$f b=$console/$f ;; *) a=$desktop/inkquill/$f b=$console/inkquill/$f ;; esac
  count=$((count + 1))
  cmp -s "$a" "$b" || { echo "differs: $f"; status=1; }
done
[ "$count" -ge 24 ] || { echo "only $count files found" >&2; exit 1; }
[ $status = 0 ] && echo "$count generated files equal in both builds"
exit $status
