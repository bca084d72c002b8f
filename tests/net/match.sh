#!/usr/bin/env bash
# Network matches played by tvnet processes on 127.0.0.1, each run within a
# time limit:
#   match.sh TVNET full     four players play a match and print the same
#                           standings; the lobby host's record file then
#                           holds the four names. Before it a fifth
#                           ($TVNET_STRAY_PEER) sends game packets to the
#                           players waiting in the lobby, also as a master
#                           whose group ends at once: the match plays all
#                           the same
#   match.sh TVNET killed   a guest is killed mid-match: the computer plays
#                           on for it, the three left agree and no record is
#                           added
#   match.sh TVNET watch    a fifth joins as a spectator after the first hand
#                           and ends with the same standings
#   match.sh TVNET computers a master plays the host's three computer players;
#                           the host prints the master's Japanese name as it is
set -u
tvnet="$1"
kind="$2"
hands="${TVNET_HANDS:-1}"
# The spectator comes after the first hand: a second one gives it the time to
# join and be let in on a slow machine.
[ "$kind" = watch ] && hands="${TVNET_HANDS:-2}"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

fail() {
    for f in "$work"/*.log; do echo "== $f"; cat "$f"; done
    echo "$1" >&2
    exit 1
}

# A free port: the host retries on another one when its port is taken.
for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 30000))
    players=4
    computers=0
    [ "$kind" = watch ] && players=5
    [ "$kind" = computers ] && players=1 && computers=3
    [ "$kind" = full ] && players=5 && computers=2
    "$tvnet" host --folder "$work/host" --port "$port" --computers "$computers" --players "$players" --time-limit 110 \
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
grep -q listening "$work/host.log" || fail "the host did not start"

join() {
    local name="$1"
    shift
    "$tvnet" join --folder "$work/$name" --port "$port" --name "$name" --password "${name}1" --play yes \
        --hands "$hands" --time-limit 100 "$@" >"$work/$name.log" 2>&1 &
}
if [ "$kind" = computers ]; then
    master="花子"
    join "$master" --choose Comp1,Comp2,Comp3 --save yes
    wait $! || fail "the master failed"
    grep -q "playing as master" "$work/$master.log" || fail "the master did not play"
    grep -q "final: $master=" "$work/$master.log" || fail "the match did not end"
    wait "$host" || fail "the host failed"
    grep -q "entered: $master\$" "$work/host.log" || fail "the host did not print the name readably"
    cat "$work"/*.log
    exit 0
fi
join Bob --save yes
bob=$!
join Carol --save yes
carol=$!
join Dave --save yes
dave=$!
if [ "$kind" = full ]; then
    for name in Bob Carol Dave; do
        for _ in $(seq 1200); do
            grep -q "in the lobby" "$work/$name.log" && break
            sleep 0.05
        done
    done
    "$TVNET_STRAY_PEER" "$port" "$work/Eve" Eve Eve1 Bob >"$work/Eve.log" 2>&1 || fail "the stray peer failed"
fi
join Alice --choose Bob,Carol,Dave --save yes
alice=$!

status=0
case "$kind" in
full)
    for pid in "$alice" "$bob" "$carol" "$dave"; do
        wait "$pid" || status=1
    done
    [ "$status" = 0 ] || fail "a player failed"
    lines=$(grep -h "final:" "$work"/Alice.log "$work"/Bob.log "$work"/Carol.log "$work"/Dave.log | sed 's/^\[[^]]*\] //' | sort -u)
    [ "$(grep -c "final:" <<<"$lines")" = 1 ] || fail "the standings differ: $lines"
    wait "$host" || fail "the host failed"
    for name in Alice Bob Carol Dave; do
        grep -a -q "$name" "$work/host/TVLREC.DAT" 2>/dev/null || fail "the record file lacks $name"
    done
    ;;
watch)
    for _ in $(seq 1200); do
        grep -q "first hand played" "$work/Alice.log" && break
        sleep 0.05
    done
    grep -q "first hand played" "$work/Alice.log" || fail "the first hand was not played"
    join Eve --watch Alice
    eve=$!
    for pid in "$alice" "$bob" "$carol" "$dave" "$eve"; do
        wait "$pid" || status=1
    done
    [ "$status" = 0 ] || fail "a player or the spectator failed"
    grep -q "watching" "$work/Eve.log" || fail "the spectator did not watch"
    lines=$(grep -h "final:" "$work"/Alice.log "$work"/Bob.log "$work"/Carol.log "$work"/Dave.log "$work"/Eve.log |
        sed 's/^\[[^]]*\] //' | sort -u)
    [ "$(grep -c "final:" <<<"$lines")" = 1 ] || fail "the standings differ: $lines"
    wait "$host" || true
    ;;
killed)
    for _ in $(seq 400); do
        grep -q "playing" "$work/Dave.log" && break
        sleep 0.05
    done
    sleep 0.5
    kill -9 "$dave"
    for pid in "$alice" "$bob" "$carol"; do
        wait "$pid" || status=1
    done
    [ "$status" = 0 ] || fail "a player failed"
    grep -q "the computer plays on" "$work/Alice.log" || fail "the master did not hand the seat over"
    lines=$(grep -h "final:" "$work"/Alice.log "$work"/Bob.log "$work"/Carol.log | sed 's/^\[[^]]*\] //' | sort -u)
    [ "$(grep -c "final:" <<<"$lines")" = 1 ] || fail "the standings differ: $lines"
    wait "$host" || true
    [ ! -e "$work/host/TVLREC.DAT" ] || fail "a record was added"
    ;;
*)
    fail "unknown run $kind"
    ;;
esac
cat "$work"/*.log
exit 0
