#!/bin/sh
# Writes the notice of the word lists the completion dictionaries come from.
# Usage: words-licence.sh PACKAGE_COPYRIGHT OUT_FILE
set -e
{
  echo "The completion dictionaries of InkQuill (dict/*.dic) are converted from"
  echo "the word models (models/*) of Debian's onboard-data package, which are"
  echo "licensed under the GNU General Public License, version 3 or later; their"
  echo "source is that package's Debian source package. The package's copyright"
  echo "file and the licence's text follow."
  echo
  echo "== onboard-data (Debian copyright file) =="
  cat "$1"
  echo
  echo "== GNU General Public License, version 3 =="
  cat /usr/share/common-licenses/GPL-3
} > "$2.tmp"
mv "$2.tmp" "$2"
