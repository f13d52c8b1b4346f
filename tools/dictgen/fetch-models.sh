#!/bin/sh
# fetch-models.sh DIR: unpacks Debian's onboard-data package (its
# word-frequency models and copyright) into DIR, unless it is there already.
# The package is downloaded, not installed: installing it would pull in the
# program it belongs to.
set -eu
dir=$1
[ -f "$dir/usr/share/onboard/models/en_US.lm" ] && exit 0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! (cd "$tmp" && apt-get download onboard-data >/dev/null 2>&1); then
  # A fresh machine may have no package lists yet.
  sudo_cmd=
  [ "$(id -u)" -ne 0 ] && sudo_cmd=sudo
  $sudo_cmd apt-get update -q >/dev/null
  (cd "$tmp" && apt-get download onboard-data >/dev/null)
fi
mkdir -p "$dir"
dpkg-deb -x "$tmp"/onboard-data_*.deb "$dir"
