#!/usr/bin/env bash
# A host whose time limit runs out in the middle of a match lets the match
# play to its end, takes no new player meanwhile (it says who it refused),
# and then ends. The limit leaves time for the master's sign-up on a slow
# machine; the master is then held (SIGSTOP) from the match's start until
# the limit has passed, so that the limit falls inside the match whatever
# the machine's speed. It runs a second every three, well within the
# no-communication time, so that its connection stays alive on a loaded
# machine.
#
# usage: time_limit.sh TVNET
set -u
tvnet="$1"
work="$(mktemp -d)"
trap 'kill -CONT $(jobs -p) 2>/dev/null; kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/tvnet_lib.sh"
limit=40

# Holds the process until the command holds, then lets it go on.
hold() {
    local pid="$1" ticks=0
    shift
    kill -STOP "$pid"
    until "$@"; do
        sleep 0.1
        ticks=$((ticks + 1))
        if [ "$ticks" -ge 30 ]; then
            kill -CONT "$pid"
            sleep 1
            kill -STOP "$pid"
            ticks=0
        fi
    done
    kill -CONT "$pid"
}

host_said() { grep -qF -- "$1" "$work/host.log"; }
dave_answered() { grep -qE "refused|failed|in the lobby" "$work/Dave.log"; }

join() {
    local name="$1"
    shift
    "$tvnet" join --folder "$work/$name" --port "$port" --name "$name" --password "${name}1" --time-limit 150 "$@" \
        >"$work/$name.log" 2>&1 &
}

start_host "$work/host" host.log --computers 3 --time-limit "$limit"
join Alice --choose Comp1,Comp2,Comp3 --play yes --hands 1 --save no
alice=$!
wait_for "$work/Alice.log" "playing as master" "$limit" "$alice" ||
    fail "the match did not start within the $limit s of the host's limit"
hold "$alice" host_said "time limit reached"
grep -q "final:" "$work/Alice.log" && fail "the match ended before the time limit"

# A newcomer is told the host is about to stop.
join Dave
dave=$!
hold "$alice" dave_answered
wait "$dave"
grep -q "refused, verdict 10: " "$work/Dave.log" || fail "a join past the limit was not refused"
grep -q "refused Dave, verdict 10: " "$work/host.log" || fail "the host did not say it refused Dave"

wait "$alice" || fail "the match did not play to its end"
grep -q "final: Alice=" "$work/Alice.log" || fail "the match did not end"
wait "$host"
[ $? = 4 ] || fail "the host did not end with the status of its time limit"
grep -q "every match has ended" "$work/host.log" || fail "the host did not say why it ended"
cat "$work"/*.log
exit 0
