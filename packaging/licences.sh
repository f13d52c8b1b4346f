#!/bin/sh
# Writes licences.txt for the console package: the notices of every library
# linked into the static program, of the fonts and of the word lists.
# Usage: licences.sh LICENCE_DIR FONTS_NOTICE OUT_FILE WORDS_NOTICE
set -e
lic=$1 fonts=$2 out=$3 words=$4
{
  cat <<'TEXT'
InkQuill for the GP2X Wiz: licences of the libraries and fonts in it
=====================================================================

The program "inkquill" is linked statically with the libraries below.

SDL 1.2 is licensed under the GNU Lesser General Public License 2.1 (its
full text follows). You may replace it: the exact SDL source this program
was built from is the SDL-1.2 repository (github.com/libsdl-org/SDL-1.2) at
commit 1af51022b4e951bf10b8c9429ba5888e70c2782f, and InkQuill's own source,
with the scripts that build SDL and link the program (scripts/console,
scripts/console-libs, cmake/wiz-toolchain.cmake), is distributed with it.
To relink with a changed SDL, build SDL as scripts/console-libs does, then
run scripts/console; the object files and link line are those of that build.

The GNU C Library (glibc 2.36, from Debian's libc6-dev-armel-cross) is
licensed under the GNU Lesser General Public License 2.1 or later; the same
relinking route applies, and its source is Debian's glibc source package.
The GCC runtime libraries (libstdc++, libgcc) are under the GPL 3 with the
GCC Runtime Library Exception, which allows this use.

TEXT
  echo "== SDL 1.2 (LGPL-2.1) =="
  cat "$lic/SDL.txt"
  echo
  echo "== SDL_image 1.2 (zlib licence) =="
  cat "$lic/SDL_image.txt"
  echo
  echo "== zlib 1.3.1 =="
  cat "$lic/zlib.txt"
  echo
  echo "== libpng 1.6.58 =="
  cat "$lic/libpng.txt"
  echo
  echo "== GNU C Library (Debian copyright file) =="
  cat /usr/share/doc/libc6-dev-armel-cross/copyright 2>/dev/null ||
    cat /usr/share/doc/libc6-armel-cross/copyright
  echo
  echo "== Fonts =="
  cat "$fonts"
  echo
  echo "== Completion dictionaries (onboard-data's word models, GPL-3+) =="
  cat "$words"
} > "$out.tmp"
mv "$out.tmp" "$out"
