#!/usr/bin/env bash
# A master chooses its opponents by the names they entered under: a Japanese
# name (UTF-8 on the command line, CP932 in the session) is found as a Latin
# one is, and a name nobody entered under is said, with a status of its own.
#
# usage: choose_names.sh TVNET
set -u
tvnet="$1"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/tvnet_lib.sh"

start_host "$work/host" host.log --computers 2
"$tvnet" join --folder "$work/tonpu" --port "$port" --name 東風 --password Tonpu1 --time-limit 60 \
    >"$work/tonpu.log" 2>&1 &
tonpu=$!
wait_for "$work/tonpu.log" "in the lobby" 60 "$tonpu" || fail "東風 did not enter"

"$tvnet" join --folder "$work/alice" --port "$port" --name Alice --password Alice1 --choose 東風,Comp1 \
    --choose-wait 30 --time-limit 60 >"$work/alice.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "Alice ended with status $status"
grep -qF "[Alice] every member is ready" "$work/alice.log" || fail "Alice did not form a group with 東風"
wait "$tonpu" || fail "東風 ended with status $?"
grep -qF "[東風] in a group of" "$work/tonpu.log" || fail "東風 was not in Alice's group"

# Nobody entered as 西風: the master says so and ends.
"$tvnet" join --folder "$work/bob" --port "$port" --name Bob --password Bob1 --choose 西風,Comp1 \
    --choose-wait 2 --time-limit 60 >"$work/bob.log" 2>&1
status=$?
[ "$status" -eq 10 ] || fail "Bob ended with status $status, not 10"
grep -qF "[Bob] waiting for 西風 to be in the lobby" "$work/bob.log" || fail "Bob did not say whom it waits for"
grep -qF "[Bob] no player named 西風 in the lobby after 2 s" "$work/bob.log" ||
    fail "Bob did not say that nobody is named 西風"
kill -TERM "$host"
wait "$host" || fail "the host ended with status $?"
cat "$work"/*.log
exit 0
