#!/usr/bin/env bash
# A tvnet host and three players as processes on 127.0.0.1: they join, one
# forms a group with the other two, the group returns to the lobby and
# everybody leaves, all within the time limit.
#
# usage: loopback.sh TVNET
set -u
tvnet="$1"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

for attempt in 1 2 3; do
    port=$((20000 + RANDOM % 30000))
    "$tvnet" host --folder "$work/host" --port "$port" --computers 2 --players 3 --time-limit 60 \
        >"$work/host.log" 2>&1 &
    host=$!
    for _ in $(seq 100); do
        grep -q listening "$work/host.log" && break
        kill -0 "$host" 2>/dev/null || break
        sleep 0.05
    done
    grep -q listening "$work/host.log" && break
    wait "$host"
done
if ! grep -q listening "$work/host.log"; then
    cat "$work/host.log"
    echo "the host did not start" >&2
    exit 1
fi

# The host's port may come with its address, said again by --port or not.
"$tvnet" join --folder "$work/bob" --host "127.0.0.1:$port" --port "$port" --name Bob --password Bob1 \
    --time-limit 50 >"$work/bob.log" 2>&1 &
bob=$!
"$tvnet" join --folder "$work/carol" --host "127.0.0.1:$port" --name Carol --password Carol1 --time-limit 50 \
    >"$work/carol.log" 2>&1 &
carol=$!
"$tvnet" join --folder "$work/alice" --port "$port" --name Alice --password Alice1 --choose Bob,Carol \
    --time-limit 50 >"$work/alice.log" 2>&1 &
alice=$!

status=0
for pid in "$alice" "$bob" "$carol" "$host"; do
    wait "$pid" || status=1
done
cat "$work/host.log" "$work/alice.log" "$work/bob.log" "$work/carol.log"
# The host shows its key when it starts, and every player met for the first
# time the very key it shows.
key="$(sed -n 's/^\[host\] host key //p' "$work/host.log")"
case "$key" in
SHA256:?*) ;;
*)
    echo "the host did not show its key" >&2
    status=1
    ;;
esac
for who in alice bob carol; do
    if ! grep -qF "pinned the host key 127.0.0.1:$port $key" "$work/$who.log"; then
        echo "$who was not asked about the key the host shows" >&2
        status=1
    fi
done
exit "$status"
