#!/bin/sh
# Makes the SD-card package: one folder inkquill/ as it goes onto the card,
# zipped. The folder is the staged program directory with the binary
# stripped, an empty txt/, the completion dictionaries, the launcher entries
# of the editor and of the probe with their icons, and licences.txt.
# Usage: package-wiz.sh STAGE_DIR LICENCE_DIR STRIP OUT_ZIP
set -e
stage=$1 lic=$2 strip=$3
out=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
here=$(cd "$(dirname "$0")" && pwd)
work=$out.d
rm -rf "$work"
mkdir -p "$work/inkquill/txt"
cp -R "$stage/graphics" "$work/inkquill/graphics"
mkdir -p "$work/inkquill/dict"
cp "$stage"/dict/*.dic "$work/inkquill/dict/"
for f in splash.png menu.png help.png editor.png help.txt inkquill.gpe inkquill.png probe.gpe probe.png; do
  cp "$stage/$f" "$work/inkquill/$f"
done
"$strip" -o "$work/inkquill/inkquill" "$stage/inkquill"
chmod 755 "$work/inkquill/inkquill" "$work/inkquill/inkquill.gpe" "$work/inkquill/probe.gpe"
sh "$here/licences.sh" "$lic" "$stage/fonts-licence.txt" "$work/inkquill/licences.txt" "$stage/words-licence.txt"
# Fixed times and order: the same build makes the same zip.
find "$work/inkquill" -exec touch -h -d @0 {} +
rm -f "$out"
(cd "$work" && find inkquill | LC_ALL=C sort | zip -q -X -@ "$out.tmp")
mv "$out.tmp" "$out"
rm -rf "$work"
