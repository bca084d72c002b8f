#!/usr/bin/env bash
# The program started with SIGHUP and SIGINT ignored (nohup, the background
# of a non-interactive shell) leaves them ignored: it goes on when they come,
# and SIGTERM still ends it with its settings written.
set -u
program="$1"
work="$(mktemp -d)"
pid=0
cleanup()
{
    [ "$pid" != 0 ] && kill -KILL "$pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail()
{
    echo "FAIL: $*"
    tail -5 "$work/log"
    exit 1
}
mkdir -m 700 "$work/run"
# A mask of /proc/PID/status holds the signal's bit.
has()
{
    local mask
    mask=$(awk -v k="$1:" '$1 == k { print $2 }' "/proc/$pid/status" 2>/dev/null) || return 1
    [ -n "$mask" ] && (((0x$mask >> ($2 - 1)) & 1))
}

(
    trap '' HUP INT
    exec env -u TILVAR_HOME HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
        XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen "$program"
) >"$work/log" 2>&1 &
pid=$!

# The program catches SIGTERM once its settings are loaded.
for _ in $(seq 1 600); do
    has SigCgt 15 && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before it caught SIGTERM"
    sleep 0.05
done
has SigCgt 15 || fail "the program never caught SIGTERM"
for signal in 1 2; do
    has SigIgn $signal || fail "signal $signal is no longer ignored"
    has SigCgt $signal && fail "signal $signal, ignored at the start, is caught"
done

kill -HUP "$pid"
kill -INT "$pid"
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "the program ended on a signal it was started to ignore"

kill -TERM "$pid"
for _ in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end on SIGTERM"
wait "$pid"
status=$?
pid=0
[ "$status" = 143 ] || fail "SIGTERM did not end the program as a signal does (status $status)"
[ -f "$work/config/tilvar/tilvar.ini" ] || fail "the settings were not written before SIGTERM ended the program"
echo "SIGHUP and SIGINT ignored at the start stayed ignored; SIGTERM ended the program with its settings written"
