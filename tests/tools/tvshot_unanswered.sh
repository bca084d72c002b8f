#!/usr/bin/env bash
# tvshot without its data folder (as when it runs from a copy of the build
# folder): the character profile set opens the face choice, which finds no
# face and shows a box no set answers. The set fails within the time given,
# naming the set and the box, the other shots of the set are still written,
# and the tool ends with a failure instead of waiting for an answer.
#
# usage: tvshot_unanswered.sh TVSHOT
set -u
tvshot="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    cat "$work/err"
    exit 1
}
mkdir -p "$work/nodata" "$work/home"
HOME="$work/home" TILVAR_DATA="$work/nodata" QT_QPA_PLATFORM=offscreen TVSHOT_UNANSWERED_MS=300 \
    timeout 120 "$tvshot" --out "$work/out" profiles >"$work/out.log" 2>"$work/err"
status=$?
[ "$status" != 124 ] || fail "tvshot waited without end"
[ "$status" = 1 ] || fail "tvshot ended with status $status, not 1"
grep -q '^  profiles: a window waited for an answer that no one gives: .*顔ビットマップが見つかりません' "$work/err" ||
    fail "the failing set and the box were not named"
[ -e "$work/out/face-200.png" ] || fail "the set stopped at the box"
[ ! -e "$work/out/tvshot-run" ] || fail "the working folder was left"
exit 0
