#!/usr/bin/env bash
# A host whose time limit runs out in the middle of a match lets the match
# play to its end, takes no new player meanwhile (it says who it refused),
# and then ends. The master is held (SIGSTOP) from the match's start until
# the limit has passed, so that the limit falls inside the match whatever
# the machine's speed; the hold stays well within the no-communication time.
#
# usage: time_limit.sh TVNET
set -u
tvnet="$1"
work="$(mktemp -d)"
trap 'kill -CONT $(jobs -p) 2>/dev/null; kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/tvnet_lib.sh"
limit=16

join() {
    local name="$1"
    shift
    "$tvnet" join --folder "$work/$name" --port "$port" --name "$name" --password "${name}1" --time-limit 90 "$@" \
        >"$work/$name.log" 2>&1 &
}

start_host "$work/host" host.log --computers 3 --time-limit "$limit"
join Alice --choose Comp1,Comp2,Comp3 --play yes --hands 1 --save no
alice=$!
wait_for "$work/Alice.log" "playing as master" "$limit" "$alice" ||
    fail "the match did not start within the $limit s of the host's limit"
kill -STOP "$alice"
wait_for "$work/host.log" "time limit reached" 30 "$host" || fail "the host did not reach its time limit"
grep -q "final:" "$work/Alice.log" && fail "the match ended before the time limit"

# A newcomer is told the host is about to stop.
join Dave
dave=$!
wait "$dave"
grep -q "refused, verdict 10: " "$work/Dave.log" || fail "a join past the limit was not refused"
grep -q "refused Dave, verdict 10: " "$work/host.log" || fail "the host did not say it refused Dave"
kill -CONT "$alice"

wait "$alice" || fail "the match did not play to its end"
grep -q "final: Alice=" "$work/Alice.log" || fail "the match did not end"
wait "$host"
[ $? = 4 ] || fail "the host did not end with the status of its time limit"
grep -q "every match has ended" "$work/host.log" || fail "the host did not say why it ended"
cat "$work"/*.log
exit 0
