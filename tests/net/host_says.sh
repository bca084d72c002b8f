#!/usr/bin/env bash
# What tvnet host prints for the person running it: a player that entered
# and left by its name, and a refused join with the player's name, the
# verdict the player is shown and the cause the host logs (here the two
# verdicts of a password file that is missing or cannot be read).
#
# usage: host_says.sh TVNET
set -u
tvnet="$1"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/tvnet_lib.sh"

join_bob() {
    "$tvnet" join --folder "$work/bob" --port "$port" --name Bob --password Bob1 --time-limit 60 \
        >>"$work/Bob.log" 2>&1 &
    bob=$!
}

start_host "$work/host" host.log --computers 1
join_bob
wait_for "$work/Bob.log" "in the lobby" 60 "$bob" || fail "Bob did not enter"
kill -TERM "$bob"
wait "$bob"
wait_for "$work/host.log" "left: " 30 "$host" || fail "the host did not see Bob leave"
grep -qx '\[host\] entered: Bob' "$work/host.log" || fail "the host did not name Bob as he entered"
grep -qx '\[host\] left: Bob' "$work/host.log" || fail "the host did not name Bob as he left"

# Bob's password file goes missing, then a folder stands in its place.
file="$(find "$work/host/net-passwords" -type f)"
[ -n "$file" ] || fail "the host keeps no password file for Bob"
rm "$file"
join_bob
wait "$bob"
mkdir "$file"
join_bob
wait "$bob"
for row in "13:このキャラクターのパスワードのファイルがホストにありません。:$file is missing" \
    "14:このキャラクターのパスワードのファイルをホストが読み込めません。:$file cannot be read"; do
    IFS=: read -r verdict shown cause <<<"$row"
    grep -q "^\[Bob\] refused, verdict $verdict: " "$work/Bob.log" || fail "Bob was not refused with verdict $verdict"
    grep -F "[host] refused Bob, verdict $verdict: $shown" "$work/host.log" | grep -qF "; cause: the password file $cause" ||
        fail "the host did not print the refusal with verdict $verdict and its cause"
done
kill -0 "$host" 2>/dev/null || fail "the host ended by itself"
kill -TERM "$host"
wait "$host" || fail "the host ended with status $?"
cat "$work"/*.log
exit 0
