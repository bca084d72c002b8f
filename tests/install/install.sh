#!/bin/bash
# Installs the build into a temporary prefix as a user would (cmake --install),
# checks what the desktop needs of it, and starts the installed program, with
# no variable pointing at the build, on a virtual display to its main menu.
#   install.sh <build folder>
set -u
build="$1"
work=$(mktemp -d)
xvfb=0
program=0
cleanup()
{
    [ "$program" != 0 ] && kill "$program" 2>/dev/null
    [ "$xvfb" != 0 ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail()
{
    echo "FAIL: $*"
    [ -n "${DISPLAY:-}" ] && xdotool search --name "" getwindowname %@ 2>/dev/null | sort -u | head -5
    exit 1
}
# The environment of a user who never built the program: his own home and
# XDG folders, nothing of the test build's.
user()
{
    env -u TILVAR_DATA -u TILVAR_HOME HOME="$work/user" XDG_DATA_HOME="$work/user/data" \
        XDG_CONFIG_HOME="$work/user/config" XDG_RUNTIME_DIR="$work/run" "$@"
}
mkdir -p "$work/user" && mkdir -m 700 "$work/run"

# A prefix whose data folder is the user's own data folder is refused
# before anything is written.
if HOME="$work/user" XDG_DATA_HOME="" cmake --install "$build" --prefix "$work/user/.local" \
    >"$work/refused.log" 2>&1; then
    fail "the install into ~/.local, over the user's data folder, went through"
fi
grep -q "Not installed" "$work/refused.log" || fail "no reason given: $(tail -3 "$work/refused.log")"
[ -e "$work/user/.local" ] && fail "the refused install wrote into ~/.local"
# So is a prefix inside the data folder TILVAR_HOME names.
if HOME="$work/user" TILVAR_HOME="$work/user/game" cmake --install "$build" --prefix "$work/user/game/opt" \
    >"$work/refused.log" 2>&1; then
    fail "the install into TILVAR_HOME, the user's data folder, went through"
fi
grep -q "Not installed" "$work/refused.log" || fail "no reason given: $(tail -3 "$work/refused.log")"
[ -e "$work/user/game/opt" ] && fail "the refused install wrote into TILVAR_HOME"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "$(tail -5 "$work/install.log")"
for file in bin/tilvar bin/tvsim bin/tvprobe bin/tvnet lib/tilvar/libtvgraphics.so lib/tilvar/libtvnet.so \
    share/tilvar/System/CONTENT.VER share/tilvar/help/tilvar6 share/applications/tilvar.desktop \
    share/metainfo/org.tilvar.tilvar.metainfo.xml share/icons/hicolor/48x48/apps/tilvar.png \
    share/icons/hicolor/256x256/apps/tilvar.png; do
    [ -e "$prefix/$file" ] || fail "$file is not installed"
done
desktop-file-validate "$prefix/share/applications/tilvar.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net --strict "$prefix/share/metainfo/org.tilvar.tilvar.metainfo.xml" ||
    fail "the metainfo is not valid"

# The command-line programs run from the prefix.
echo "123m456p789s11z22z" | user "$prefix/bin/tvprobe" shanten >"$work/probe.out" 2>&1 || fail "tvprobe: $(cat "$work/probe.out")"
user "$prefix/bin/tvsim" --matches 1 --seed 3 --east-only --threads 1 >"$work/sim.out" 2>&1 ||
    fail "tvsim: $(tail -3 "$work/sim.out")"

# The installed program on a virtual display of its own (the opening waits
# for a click, which the offscreen platform cannot take from outside). The
# first visit to the main menu makes the first user character, through its
# profile dialog: the character's file in the user's data folder shows that
# the program came up from its prefix and reached the main menu.
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || fail "Xvfb and xdotool are needed (scripts/setup)"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"
# Started as a simple command, not through the function, so that $! is the
# program itself and not a shell around it.
env -u TILVAR_DATA -u TILVAR_HOME HOME="$work/user" XDG_DATA_HOME="$work/user/data" \
    XDG_CONFIG_HOME="$work/user/config" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=xcb \
    ASAN_OPTIONS=detect_leaks=0 "$prefix/bin/tilvar" >"$work/tilvar.log" 2>&1 &
program=$!
data="$work/user/data/tilvar"
reached=0
for _ in $(seq 1 150); do
    sleep 1
    kill -0 "$program" 2>/dev/null || fail "the program ended: $(tail -5 "$work/tilvar.log")"
    if compgen -G "$data/UserData/*.KUC" >/dev/null; then
        reached=1
        break
    fi
    # The profile dialog (a window titled "... — Tilvar"), when it is up,
    # takes its default (OK); else the logo and the opening take a click on
    # the main window (titled "Tilvar").
    main=""
    dialog=""
    # (Every window is listed: xdotool's pattern does not match titles with
    # Japanese text.)
    for window in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
        case "$(xdotool getwindowname "$window" 2>/dev/null)" in
        Tilvar) main=$window ;;
        *" Tilvar") dialog=$window ;;
        esac
    done
    if [ -n "$dialog" ]; then
        xdotool key --window "$dialog" Return 2>/dev/null
    elif [ -n "$main" ]; then
        xdotool mousemove --window "$main" 320 240 click 1 2>/dev/null
    fi
done
[ $reached = 1 ] || fail "the main menu never came: $(tail -5 "$work/tilvar.log")"
[ -f "$data/System/CONTENT.VER" ] || fail "the built-in content was not copied into the user's data folder"

# A terminal closed under the program ends it with SIGHUP: the settings,
# the new player character among them, are written before it ends.
sleep 2
kill -HUP "$program"
for _ in $(seq 1 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program" 2>/dev/null && fail "the program did not end on SIGHUP"
program=0
settings="$work/user/config/tilvar/tilvar.ini"
grep -aq 'System\\User=.' "$settings" 2>/dev/null ||
    fail "the settings were not written before SIGHUP ended the program: $(ls "$work/user/config/tilvar")"
compgen -G "$settings.tmp*" >/dev/null && fail "the settings' working copy was left behind"
echo "installed into a prefix, validated, started from it to the main menu, and ended by SIGHUP with its settings kept"
exit 0
