# What the tvnet scripts share; sourced, with $tvnet and $work set.

# The lines of every log, then the reason, and the script fails.
fail() {
    for f in "$work"/*.log; do
        echo "== $f"
        cat "$f"
    done
    echo "$1" >&2
    exit 1
}

# Waits until the file has a line with the text (a fixed string); false
# when the time is up (seconds, 60 unless given) or the process given dies.
wait_for() {
    local file="$1" text="$2" seconds="${3:-60}" pid="${4:-}"
    local tries=$((seconds * 20))
    while [ "$tries" -gt 0 ]; do
        grep -qF -- "$text" "$file" 2>/dev/null && return 0
        if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
            grep -qF -- "$text" "$file" 2>/dev/null
            return
        fi
        sleep 0.05
        tries=$((tries - 1))
    done
    return 1
}

# Starts "tvnet host --folder DIR ARGS..." on a free port, logging to
# $work/LOG; sets $port and $host (its process). A port taken by another
# program is tried again on another.
start_host() {
    local folder="$1" log="$2"
    shift 2
    for _ in 1 2 3 4 5; do
        port=$((20000 + RANDOM % 30000))
        "$tvnet" host --folder "$folder" --port "$port" "$@" >"$work/$log" 2>&1 &
        host=$!
        wait_for "$work/$log" listening 30 "$host" && return 0
        wait "$host"
    done
    fail "the host did not start"
}

# The temporary files of unfinished saves under the folder.
temporaries() {
    find "$1" -regextype posix-extended -regex '.*\.tmp[A-Za-z0-9]{6}(\.lock)?'
}

# The inodes of the TCP sockets that listen on the port, IPv4 and IPv6, of
# every program on the machine.
listening_sockets() {
    local hex
    hex=$(printf ':%04X' "$1")
    awk -v port="$hex" '$4 == "0A" && substr($2, length($2) - 4) == port { print $10 }' \
        /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# Whether the process (PID) holds every socket that listens on the port, and
# there is one.
holds_port() {
    local pid="$1" inode held=1
    for inode in $(listening_sockets "$2"); do
        find "/proc/$pid/fd" -lname "socket:\[$inode\]" 2>/dev/null | grep -q . || return 1
        held=0
    done
    return $held
}
