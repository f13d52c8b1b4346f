#!/usr/bin/env bash
# Runs the packaged launcher entries, inkquill.gpe and probe.gpe from the
# zip, with stand-ins for the program, for sync and for the console's
# launcher: however the
# program ends without starting the launcher itself (a crash, a kill, a
# failure), the entry writes the card's data out and starts the launcher in
# its directory. When the program starts the launcher itself, the entry's
# own lines wait until that launcher ends (on the console it never does).
# Usage: gpe_test.sh ZIP
set -euo pipefail
zip=$1
fail() { echo "inkquill.gpe: $*" >&2; exit 1; }
[ -f "$zip" ] || fail "$zip is missing"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ulimit -c 0 # the stand-in's crash leaves no core behind

# How each stand-in program ends, and what must have run, in order, after it.
cases=(
  "dies_of_sigsegv|kill -SEGV \$\$|sync;launcher $work/menu 0"
  "is_killed|kill -KILL \$\$|sync;launcher $work/menu 0"
  "ends_with_status_1|exit 1|sync;launcher $work/menu 0"
  "starts_the_launcher_itself|cd \"\$IQ_LAUNCHER_DIR\" && exec ./gp2xmenu|launcher $work/menu 0;sync;launcher $work/menu 0"
)

mkdir -p "$work/bin" "$work/menu"
cat > "$work/bin/sync" <<STANDIN
#!/bin/sh
echo sync >> "$work/log"
STANDIN
cat > "$work/menu/gp2xmenu" <<STANDIN
#!/bin/sh
echo "launcher \$(pwd) \$#" >> "$work/log"
STANDIN
chmod 755 "$work/bin/sync" "$work/menu/gp2xmenu"

# Each entry and the arguments it starts the program with: the probe is the
# same program in its probe mode.
entries=("inkquill.gpe|" "probe.gpe| --probe")
for e in "${entries[@]}"; do
  IFS='|' read -r entry args <<< "$e"
  for c in "${cases[@]}"; do
    IFS='|' read -r name ending want <<< "$c"
    rm -rf "$work/card" "$work/log"
    mkdir "$work/card"
    unzip -q "$zip" -d "$work/card"
    printf '#!/bin/sh\necho "program $(pwd)${*:+ $*}" >> "%s"\n%s\n' "$work/log" "$ending" > "$work/card/inkquill/inkquill"
    chmod 755 "$work/card/inkquill/inkquill"
    # Started from elsewhere, as the launcher does: the entry finds its folder.
    (cd "$work" && PATH="$work/bin:$PATH" IQ_LAUNCHER_DIR="$work/menu" "$work/card/inkquill/$entry") ||
      fail "$entry, $name: the entry ended with status $?"
    got=$(paste -sd';' "$work/log")
    [ "$got" = "program $work/card/inkquill$args;$want" ] ||
      fail "$entry, $name: ran '$got', expected 'program $work/card/inkquill$args;$want'"
    echo "$entry: the program $name: $want"
  done
done
echo "inkquill.gpe, probe.gpe: ok"
