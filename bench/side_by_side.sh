#!/bin/bash
# The window's processor time on linestream.py's stream beside a plain
# serial terminal's (Debian's cutecom) and a bare reader's (cat), on one
# stream, one program at a time, in turns: the bare reader, cutecom's text
# and hexadecimal output, the console's text and hexadecimal views. Each
# opens the stream's pty with the mouse, as an operator would, and is timed
# from /proc over SECONDS after a warm-up. Needs cutecom, xdotool and
# xvfb-run; prints one line a turn and the medians. With
# CORVANE_SIDE_BY_SIDE_SHOTS naming a folder, each turn's screen is saved
# there (imagemagick's import) to see what was measured; with
# CORVANE_SIDE_BY_SIDE_BEFORE naming another build folder, that build's
# window takes its turns too, as "before".
#   bench/side_by_side.sh BUILD_DIR LINESTREAM [ROUNDS] [SECONDS]
set -eu
build=$(cd "$1" && pwd) stream=$2
rounds=${3:-3} seconds=${4:-20}
warmup=6

if [ -z "${CORVANE_SIDE_BY_SIDE_DISPLAY:-}" ]; then
    CORVANE_SIDE_BY_SIDE_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1366x768x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p -m 700 "$XDG_RUNTIME_DIR" && mkdir -p -m 700 "$XDG_RUNTIME_DIR/corvane/ports" "$XDG_CONFIG_HOME/CuteCom"

before=${CORVANE_SIDE_BY_SIDE_BEFORE:+$(cd "$CORVANE_SIDE_BY_SIDE_BEFORE" && pwd)}
turns=$((rounds * 7))
/usr/bin/python3 "$stream" --duration $((turns * (seconds + warmup + 6) + 30)) --seed 7 >"$work/stream.out" &
for _ in $(seq 100); do grep -q '^SLAVE' "$work/stream.out" && break; sleep 0.1; done
slave=$(awk '/^SLAVE/ {print $2}' "$work/stream.out")
[ -n "$slave" ] || { echo "side_by_side: no pty from the stream" >&2; exit 1; }
ln -s "$slave" "$XDG_RUNTIME_DIR/corvane/ports/COM1"
cat >"$XDG_CONFIG_HOME/CuteCom/CuteCom5.conf" <<EOF
[sessions]
1\\BaudRate=921600
1\\DataBits=8
1\\Device=$slave
1\\FlowControl=0
1\\OpenMode=3
1\\Parity=0
1\\StopBits=1
1\\autoReconnect=false
1\\name=Default
1\\showCtrlCharacters=false
1\\showTimestamp=false
size=1
EOF

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# The program's window, moved to the screen's corner so that its controls
# stand where the clicks below expect them.
window_of() {
    local pid=$1 win=
    for _ in $(seq 100); do
        win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1) && [ -n "$win" ] && break
        sleep 0.1
    done
    [ -n "$win" ] || { echo "side_by_side: no window for $pid" >&2; return 1; }
    xdotool windowmove "$win" 0 0
    sleep 1
}

click() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }

# measure NAME PID: the share of one core over the measured seconds.
measure() {
    sleep $warmup
    local from to
    from=$(cpu_ticks "$2")
    sleep "$seconds"
    to=$(cpu_ticks "$2")
    if [ -n "${CORVANE_SIDE_BY_SIDE_SHOTS:-}" ]; then
        import -window root "$CORVANE_SIDE_BY_SIDE_SHOTS/$1-$(date +%s).png"
    fi
    awk -v n="$1" -v d=$((to - from)) -v t="$ticks" -v s="$seconds" \
        'BEGIN { printf "%-15s %6.2f %%\n", n, 100 * d / t / s }' | tee -a "$work/figures"
    kill "$2"
    wait "$2" 2>/dev/null || true
    sleep 1
}

# The programs before leave the line in raw mode, where a read that finds
# nothing ends cat; a read waits for a byte again.
bare() {
    stty -F "$slave" raw -echo min 1 time 0
    cat "$slave" >/dev/null &
    measure bare "$!"
}

cutecom_turn() {
    cutecom >/dev/null 2>&1 &
    local pid=$!
    window_of $pid
    [ "$1" = hex ] && click 101 640   # Hex output
    # A pty takes no modem lines: cutecom says so in a box, and closes the
    # port once the box is dismissed; left open, the port stays open.
    click 50 43            # Open
    measure "cutecom-$1" $pid
}

# corvane_turn VIEW [BUILD NAME]
corvane_turn() {
    (cd "$work" && exec "${2:-$build}/app/corvane") >/dev/null 2>&1 &
    local pid=$!
    window_of $pid
    click 319 34           # OPEN
    [ "$1" = hex ] && click 438 562   # HEX接收
    measure "${3:-corvane}-$1" $pid
}

for _ in $(seq "$rounds"); do
    bare
    cutecom_turn text
    corvane_turn text
    [ -n "$before" ] && corvane_turn text "$before" before
    cutecom_turn hex
    corvane_turn hex
    [ -n "$before" ] && corvane_turn hex "$before" before
done

# median NAME: of the turns so named.
median() {
    awk -v n="$1" '$1 == n { print $2 }' "$work/figures" | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "medians:"
for name in bare cutecom-text corvane-text ${before:+before-text} cutecom-hex corvane-hex ${before:+before-hex}; do
    printf "%-15s %6.2f %%\n" "$name" "$(median "$name")"
done
# The goals: the text view at most a fifth of cutecom's, the hexadecimal
# view at most 0.15 of it, and either within four times the bare reader.
bench() {   # NAME VALUE GOAL
    awk -v n="$1" -v v="$2" -v g="$3" 'BEGIN { printf "BENCH %s %.2f %% ratio=%.2f goal=%.2f\n", n, v, (v > 0 ? g / v : 0), g }'
}
bare=$(median bare)
for view in text hex; do
    share=$([ $view = text ] && echo 0.2 || echo 0.15)
    bench "side_by_side_$view" "$(median corvane-$view)" "$(awk -v c="$(median cutecom-$view)" -v s=$share 'BEGIN { print c * s }')"
    bench "side_by_side_${view}_bare" "$(median corvane-$view)" "$(awk -v b="$bare" 'BEGIN { print 4 * b }')"
done
