#!/usr/bin/env bash
# tvnet host --computers N offers Comp1 to CompN, also in a folder where a
# run with more computers made more: those stay in the folder, unoffered.
#
# usage: host_computers.sh TVNET
set -u
tvnet="$1"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/tvnet_lib.sh"

start_host "$work/host" six.log --computers 6
kill -TERM "$host"
wait "$host" || fail "the first host ended with status $?"
[ "$(find "$work/host" -maxdepth 1 -iname 'comp*.kcc' | wc -l)" -eq 6 ] || fail "the first host made no six computers"

start_host "$work/host" host.log --computers 3
"$tvnet" join --folder "$work/bob" --port "$port" --name Bob --password Bob1 --choose Comp3,Comp4 \
    --choose-wait 2 --time-limit 60 >"$work/bob.log" 2>&1
status=$?
[ "$status" -eq 10 ] || fail "Bob ended with status $status, not 10"
line="$(grep -F "[Bob] no player named Comp4 in the lobby" "$work/bob.log")" || fail "Comp4 was offered"
for name in Comp1 Comp2 Comp3; do
    grep -qF "$name" <<<"$line" || fail "$name is not in the lobby"
done
for name in Comp5 Comp6; do
    ! grep -qF "$name" <<<"$line" || fail "$name is in the lobby"
done
kill -TERM "$host"
wait "$host" || fail "the host ended with status $?"
cat "$work"/*.log
exit 0
