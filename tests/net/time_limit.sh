#!/usr/bin/env bash
# A host whose time limit runs out in the middle of a match lets the match
# play to its end, takes no new player meanwhile (it says who it refused),
# and then ends. The limit leaves time for the master's sign-up on a slow
# machine; the master, tvnet's test build, then holds its game still at the
# match's start (TVNET_HOLD_UNTIL), its session alive, until the limit has
# passed and a newcomer was answered, so that the limit falls inside the
# match whatever the machine's speed.
#
# usage: time_limit.sh TVNET TVNET_HELD
set -u
tvnet="$1"
tvnetHeld="$2"
work="$(mktemp -d)"
trap 'kill -CONT $(jobs -p) 2>/dev/null; kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/tvnet_lib.sh"
limit=40

# Waits until the command holds (at most three minutes).
await() {
    local ticks=0
    until "$@"; do
        sleep 0.1
        ticks=$((ticks + 1))
        [ "$ticks" -lt 1800 ] || return 1
    done
}

host_said() { grep -qF -- "$1" "$work/host.log"; }
dave_answered() { grep -qE "refused|failed|in the lobby" "$work/Dave.log"; }

join() {
    local name="$1"
    shift
    "${program:-$tvnet}" join --folder "$work/$name" --port "$port" --name "$name" --password "${name}1" --time-limit 150 "$@" \
        >"$work/$name.log" 2>&1 &
}

start_host "$work/host" host.log --computers 3 --time-limit "$limit"
TVNET_HOLD_UNTIL="$work/go" program="$tvnetHeld" join Alice --choose Comp1,Comp2,Comp3 --play yes --hands 1 --save no
alice=$!
wait_for "$work/Alice.log" "playing as master" "$limit" "$alice" ||
    fail "the match did not start within the $limit s of the host's limit"
await host_said "time limit reached" || fail "the host did not reach its time limit"
grep -q "final:" "$work/Alice.log" && fail "the match ended before the time limit"

# A newcomer is told the host is about to stop.
join Dave
dave=$!
await dave_answered || fail "the newcomer was not answered"
wait "$dave"
touch "$work/go"
grep -q "refused, verdict 10: " "$work/Dave.log" || fail "a join past the limit was not refused"
grep -q "refused Dave, verdict 10: " "$work/host.log" || fail "the host did not say it refused Dave"

wait "$alice" || fail "the match did not play to its end"
grep -q "final: Alice=" "$work/Alice.log" || fail "the match did not end"
wait "$host"
[ $? = 4 ] || fail "the host did not end with the status of its time limit"
grep -q "every match has ended" "$work/host.log" || fail "the host did not say why it ended"
cat "$work"/*.log
exit 0
