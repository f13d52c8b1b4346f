#!/usr/bin/env bash
# Checks the SD-card package: the folder's contents, the empty txt/, and a
# binary for the console's processor (ARM EABI5, static, stripped, ARMv5TE
# code only: no Thumb-2, NEON or VFP attribute).
# Usage: package_test.sh ZIP READELF
set -euo pipefail
zip=$1 readelf=$2
fail() { echo "package: $*" >&2; exit 1; }
[ -f "$zip" ] || fail "$zip is missing"
list=$(unzip -Z1 "$zip")
for entry in inkquill/ inkquill/inkquill inkquill/inkquill.gpe inkquill/inkquill.png inkquill/licences.txt \
    inkquill/probe.gpe inkquill/probe.png \
    inkquill/help.txt inkquill/splash.png inkquill/menu.png inkquill/help.png inkquill/editor.png \
    inkquill/txt/ inkquill/graphics/default/keys.png \
    inkquill/dict/en.dic inkquill/dict/fr.dic inkquill/dict/de.dic inkquill/dict/es.dic; do
  grep -qx "$entry" <<< "$list" || fail "no $entry in the zip"
done
[ "$(grep -c '^inkquill/graphics/default/.*\.png$' <<< "$list")" = 18 ] || fail "the skin is not 18 pictures"
[ "$(grep -c '^inkquill/txt/.' <<< "$list" || true)" = 0 ] || fail "txt/ is not empty"
[ "$(grep -vc '^inkquill/' <<< "$list" || true)" = 0 ] || fail "something lies outside inkquill/"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
unzip -q "$zip" -d "$dir"
bin=$dir/inkquill/inkquill
kind=$(file -b "$bin")
echo "inkquill: $kind ($(stat -c %s "$bin") bytes)"
for want in "ELF 32-bit LSB executable" "ARM" "EABI5" "statically linked" "stripped"; do
  grep -q "$want" <<< "$kind" || fail "the binary is not '$want': $kind"
done
grep -q "not stripped" <<< "$kind" && fail "the binary is not stripped"
attrs=$("$readelf" -A "$bin")
grep -q "Tag_CPU_arch: v5TE" <<< "$attrs" || fail "not ARMv5TE code: $attrs"
grep -qE "Tag_THUMB_ISA_use: Thumb-2|Tag_Advanced_SIMD_arch|Tag_FP_arch|Tag_VFP_arch|Tag_NEON_arch" <<< "$attrs" &&
  fail "Thumb-2, NEON or VFP attributes: $attrs"
[ -x "$dir/inkquill/inkquill" ] && [ -x "$dir/inkquill/inkquill.gpe" ] && [ -x "$dir/inkquill/probe.gpe" ] ||
  fail "the binary, inkquill.gpe or probe.gpe is not executable"
for icon in inkquill.png probe.png; do
  file -b "$dir/inkquill/$icon" | grep -q "32 x 32" || fail "the icon $icon is not 32x32"
done
cmp -s "$dir/inkquill/inkquill.png" "$dir/inkquill/probe.png" && fail "the probe has the editor's icon"
grep -q "GNU LESSER GENERAL PUBLIC LICENSE" "$dir/inkquill/licences.txt" || fail "no LGPL text in licences.txt"
grep -q "Files: models/\*" "$dir/inkquill/licences.txt" || fail "no notice of the word lists in licences.txt"
head -c 7 "$dir/inkquill/dict/en.dic" | grep -q IQDIC1 || fail "dict/en.dic is not a dictionary file"
echo "package: ok"
