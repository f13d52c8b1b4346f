#!/bin/sh
# Writes the notices of the font packages the built-in fonts come from.
# Usage: fonts-licence.sh OUT_FILE
set -e
{
  echo "The built-in fonts of InkQuill are converted from the fonts of these"
  echo "Debian packages. Their notices follow."
  echo
  echo "== xfonts-base =="
  cat /usr/share/doc/xfonts-base/copyright
  echo
  echo "== console-setup-linux (console fonts) =="
  gzip -dc /usr/share/doc/console-setup-linux/copyright.fonts.gz
} > "$1.tmp"
mv "$1.tmp" "$1"
