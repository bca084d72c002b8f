#!/usr/bin/env bash
# tvnet stopped by SIGTERM or SIGINT ends cleanly at any moment: the host at
# a sign-up and right after a match starts, a player in the lobby. Each says
# it stopped and ends with status 0, the host tells its players it ended, no
# temporary file is left and every file stays whole (a restarted host lets
# the player in with its password). A host runs on after its players left,
# until it is stopped; at its start it removes the temporary files a killed
# host left where it writes, and no other file.
#
# usage: host_stop.sh TVNET
set -u
# Job control: the background players keep SIGINT, which a script's
# background jobs otherwise start with ignored.
set -m
tvnet="$1"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/tvnet_lib.sh"

# Stops the host with the signal and checks that it ended cleanly.
stop_host() {
    local signal="$1" log="$2" moment="$3"
    kill -s "$signal" "$host"
    wait "$host" || fail "the host stopped $moment ended with status $?"
    grep -q "stopped by SIG$signal" "$work/$log" || fail "the host stopped $moment did not say so"
    [ -z "$(temporaries "$work/host")" ] || fail "temporary files after a stop $moment: $(temporaries "$work/host")"
    if [ -e "$work/host/HostInfo.hif" ]; then
        [ "$(stat -c %s "$work/host/HostInfo.hif")" = 68 ] || fail "HostInfo.hif is not whole after a stop $moment"
    fi
}

join() {
    local name="$1"
    shift
    "$tvnet" join --folder "$work/$name" --port "$port" --name "$name" --password "${name}1" --time-limit 60 "$@" \
        >>"$work/$name.log" 2>&1 &
}

# What a host killed in the middle of its saves leaves (its own files'
# temporaries in its folder, its password store and its matches' data
# folder); a file not of that naming stays.
mkdir -p "$work/host/net-passwords" "$work/host/home/UserData" "$work/host/home/System"
for f in HostInfo.hif.tmpAb12Cd COMP1000.KCC.tmpXy34Zq net-passwords/426f62.tmpQw56Er \
    home/UserData/COMP1000.KCC.tmpXy34Zq notes.tmp; do
    echo partial >"$work/host/$f"
done
# Files that tvnet does not write stay, though named like temporary files:
# the user's files in its folders and in a subfolder of their own, a
# computer character of the user's that tvnet never writes, an undo
# journal in another folder that would put a kept copy over a character,
# and what a journal in the folder names, until a person decides.
mkdir -p "$work/host/notes/deep" "$work/host/other" "$work/host/home/notes"
mine="MINE.KCC.tmpBBBBBB notes/report.txt.tmpAB12cd notes/deep/draft.odt.tmp9x8y7z other/MINE.KCC
    other/MINE.KCC.tmpBBBBBB other/tilvar-save.journal COMP1001.KCC.tmpBBBBBB tilvar-save.journal.bad"
for f in . home home/notes home/UserData home/System net-passwords; do
    mine="$mine $f/report.txt.tmpAB12cd"
done
for f in $mine; do
    echo "mine $f" >"$work/host/$f"
done
printf 'undo\nMINE.KCC.tmpAAAAAA\tMINE.KCC\tMINE.KCC.tmpBBBBBB\n' >"$work/host/other/tilvar-save.journal"
printf 'forward\nCOMP1001.KCC.tmpAAAAAA\tCOMP1001.KCC\tCOMP1001.KCC.tmpBBBBBB\n' >"$work/host/tilvar-save.journal.bad"
foreign="$(cd "$work/host" && md5sum $mine)"
start_host "$work/host" host1.log --computers 3
grep -q "removed 4 temporary files" "$work/host1.log" || fail "the host did not say what it removed"
grep -q "COMP1001.KCC.tmpBBBBBB stays: .*tilvar-save.journal.bad names it" "$work/host1.log" ||
    fail "the host did not say why it kept what a journal names"
[ "$(cd "$work/host" && md5sum $mine)" = "$foreign" ] || fail "the host changed files it did not write"
(cd "$work/host" && rm -rf $mine notes other)
[ -z "$(temporaries "$work/host")" ] || fail "leftovers were not removed: $(temporaries "$work/host")"
[ -e "$work/host/notes.tmp" ] || fail "a file of another naming was removed"

# SIGTERM while Bob signs up: his entry ends at once, failed (6) or, when
# it was through, with the host lost (7).
join Bob
bob=$!
wait_for "$work/Bob.log" "pinned the host key" 60 "$bob" || fail "Bob did not reach the host"
stop_host TERM host1.log "at a sign-up"
wait "$bob"
status=$?
[ "$status" = 6 ] || [ "$status" = 7 ] || fail "Bob's entry did not end with the host (status $status)"

# Again on the same folder: Bob enters (signing up anew when the stop came
# first), SIGINT ends him in the lobby, and the host runs on without him.
start_host "$work/host" host2.log --computers 3
join Bob
bob=$!
wait_for "$work/Bob.log" "in the lobby" 60 "$bob" || fail "Bob did not enter the restarted host"
kill -INT "$bob"
wait "$bob" || fail "Bob stopped by SIGINT ended with status $?"
grep -q "stopped by SIGINT" "$work/Bob.log" || fail "Bob did not say he stopped"
[ -z "$(temporaries "$work/Bob")" ] || fail "temporary files in Bob's folder: $(temporaries "$work/Bob")"
wait_for "$work/host2.log" "left: Bob" 30 "$host" || fail "the host did not say Bob left"
sleep 0.5
kill -0 "$host" 2>/dev/null || fail "the host ended when its only player left"

# SIGTERM right after a match starts.
join Alice --choose Comp1,Comp2,Comp3 --play yes --hands 1
alice=$!
wait_for "$work/Alice.log" "playing as master" 60 "$alice" || fail "Alice's match did not start"
stop_host TERM host2.log "as a match starts"
wait "$alice"
[ $? = 7 ] || fail "Alice was not told the host ended"
cat "$work"/*.log
exit 0
