#!/usr/bin/env bash
# The library build refuses a missing or altered source archive before it
# builds anything, naming the archive and where it comes from.
# Usage: vendor_check_test.sh SOURCE_DIR VENDOR_DIR
set -euo pipefail
src=$1 vendor=$2
dir=$(mktemp -d /tmp/iq-vendor-XXXXXX)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/vendor"
cp "$vendor"/*.tar.gz "$dir/vendor/"
rm "$dir"/vendor/zlib-*.tar.gz
printf 'x' >> "$(ls "$dir"/vendor/libpng-*.tar.gz)"
if "$src/scripts/console-libs" "$dir/vendor" "$dir/prefix" "$dir/work" > "$dir/out" 2>&1; then
  echo "accepted a missing and an altered archive"; exit 1
fi
grep -q "missing source archive .*/zlib-51b7f2abdade71cd9bb0e7a373ef2610ec6f9daf.tar.gz" "$dir/out" || { cat "$dir/out"; exit 1; }
grep -q "github.com/madler/zlib (tag v1.3.1)" "$dir/out" || { cat "$dir/out"; exit 1; }
grep -q "libpng-3061454d980de7d53608f594194cfac722721d2a.tar.gz does not match its SHA-256 sum" "$dir/out" || { cat "$dir/out"; exit 1; }
grep -q "github.com/pnggroup/libpng (tag v1.6.58)" "$dir/out" || { cat "$dir/out"; exit 1; }
[ ! -e "$dir/prefix/lib" ] || { echo "something was built"; exit 1; }
echo "vendor check: ok"
