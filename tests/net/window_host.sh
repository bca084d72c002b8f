#!/bin/bash
# The window program hosts a lobby (offscreen, started with /SHORTCUT_HOST,
# without its own player) and a tvnet player enters it on 127.0.0.1.
set -u
tilvar="$1"
tvnet="$2"
work=$(mktemp -d)
host=0
cleanup()
{
    [ "$host" != 0 ] && kill "$host" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/cfg/tilvar" "$work/home" "$work/bob"
# A runtime folder of its own: a program the user has open elsewhere holds
# the single-instance lock of the default one.
mkdir -m 700 "$work/run"
cat >"$work/cfg/tilvar/tilvar.ini" <<'EOF'
[Software]
Corvandel\TILVAR\6.0\Net\HostPlay=0
Corvandel\TILVAR\6.0\Net\HostName=parlour
Corvandel\TILVAR\6.0\Net\HRUse=0
Corvandel\TILVAR\6.0\Net\NoNewCharCreate=0
EOF
XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/cfg" TILVAR_HOME="$work/home" QT_QPA_PLATFORM=offscreen \
    "$tilvar" /SHORTCUT_HOST >"$work/host.log" 2>&1 &
host=$!
out=""
for _ in $(seq 1 40); do
    out=$("$tvnet" join --folder "$work/bob" --port 47815 --name Bob --password Bob1 --time-limit 3 2>&1)
    if grep -q "in the lobby" <<<"$out"; then
        echo "Bob entered the window program's lobby"
        exit 0
    fi
    sleep 1
done
echo "$out"
grep -v "ALSA\|AL lib" "$work/host.log" | tail -20
exit 1
