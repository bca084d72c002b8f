#!/bin/bash
# The window program hosts a lobby (offscreen, started with /SHORTCUT_HOST,
# without its own player) and a tvnet player enters it on 127.0.0.1.
#
# The program hosts on port 47815 only, where a person may host a game of
# their own: the test reaches no host but its own. Where another program
# holds the port it says so and does not run (status 77: skipped). Its own
# host gets a key made for the test, which the player pins before it joins,
# and the player joins only while that host alone holds the port: another
# host, with another key, would be refused before the player signs up.
set -u
tilvar="$1"
tvnet="$2"
fixed=47815
work=$(mktemp -d)
host=0
cleanup()
{
    [ "$host" != 0 ] && kill "$host" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/tvnet_lib.sh"

if [ -n "$(listening_sockets "$fixed")" ]; then
    echo "SKIPPED: another program holds port $fixed (a person's game, perhaps); this test reaches only" \
        "a host it started, so it does not run while the port is taken"
    exit 77
fi

# The key of the test's host: made by a tvnet host of its own (on a free
# port, stopped at once), put into the window program's settings folder and
# pinned for the player.
mkdir -p "$work/cfg/tilvar" "$work/home" "$work/bob"
start_host "$work/keys" keys.log --computers 0
kill -TERM "$host"
wait "$host"
host=0
key=$(sed -n 's/^\[host\] host key //p' "$work/keys.log" | tr -d ' ')
case "$key" in
SHA256:?*) ;;
*) fail "no host key was made" ;;
esac
cp "$work/keys/host-identity" "$work/cfg/tilvar/host-identity" || fail "the host key was not written"
echo "127.0.0.1:$fixed $key" >"$work/bob/known-hosts"
chmod 600 "$work/cfg/tilvar/host-identity" "$work/bob/known-hosts"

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
for _ in $(seq 1 40); do
    kill -0 "$host" 2>/dev/null || fail "the window program ended"
    if [ -z "$(listening_sockets "$fixed")" ]; then
        sleep 1
        continue
    fi
    holds_port "$host" "$fixed" ||
        fail "another program took port $fixed before the window program's host; the player did not join"
    "$tvnet" join --folder "$work/bob" --port "$fixed" --name Bob --password Bob1 --time-limit 3 \
        >"$work/bob.log" 2>&1
    if grep -q "in the lobby" "$work/bob.log"; then
        grep -q "pinned the host key" "$work/bob.log" && fail "the player met a host whose key it had not pinned"
        echo "Bob entered the window program's own lobby"
        exit 0
    fi
    sleep 1
done
sed -i '/ALSA\|AL lib/d' "$work/host.log"
fail "Bob did not enter the window program's lobby"
