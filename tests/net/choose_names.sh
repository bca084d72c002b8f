#!/usr/bin/env bash
# A master chooses its opponents by the names they entered under: a Japanese
# name (UTF-8 on the command line, CP932 in the session) is found as a Latin
# one is, and a name that is not in the lobby is said, with a status of its
# own. The lobby's computers are Comp1 to CompN of the host's --computers N,
# also in a folder where a run with more computers made more.
#
# usage: choose_names.sh TVNET
set -u
tvnet="$1"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/tvnet_lib.sh"

start_host "$work/host" six.log --computers 6
kill -TERM "$host"
wait "$host" || fail "the first host ended with status $?"
[ "$(find "$work/host" -maxdepth 1 -iname 'comp*.kcc' | wc -l)" -eq 6 ] || fail "the first host made no six computers"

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

# Nobody entered as 西風, and Comp3 is not offered: the master says so, with
# the players that are there, and ends.
"$tvnet" join --folder "$work/bob" --port "$port" --name Bob --password Bob1 --choose 西風,Comp3 \
    --choose-wait 2 --time-limit 60 >"$work/bob.log" 2>&1
status=$?
[ "$status" -eq 10 ] || fail "Bob ended with status $status, not 10"
grep -qF "[Bob] waiting for 西風, Comp3 to be in the lobby" "$work/bob.log" || fail "Bob did not say whom it waits for"
line="$(grep -F "[Bob] no player named 西風, Comp3 in the lobby after 2 s" "$work/bob.log")" ||
    fail "Bob did not say that 西風 and Comp3 are not there"
for name in Comp1 Comp2; do
    grep -qF "$name" <<<"$line" || fail "$name is not in the lobby"
done
for name in Comp4 Comp5 Comp6; do
    ! grep -qF "$name" <<<"$line" || fail "$name is in the lobby"
done
kill -TERM "$host"
wait "$host" || fail "the host ended with status $?"
cat "$work"/*.log
exit 0
