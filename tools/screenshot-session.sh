# Shared by the screenshot scripts: the console against corvane-sim on a
# virtual X display, and clicks on its controls. Sourced, not run.
# Needs xvfb-run, xdotool and ImageMagick's import (apt-get install xvfb
# xdotool imagemagick).

# shot_on_display SCRIPT BUILD OUTPUT: runs SCRIPT again inside xvfb-run
# (1366 x 768, a common laptop screen) unless it already is.
shot_on_display() {
    if [ -z "${DISPLAY:-}" ] || [ "${CORVANE_SHOT_INNER:-}" != 1 ]; then
        exec env CORVANE_SHOT_INNER=1 xvfb-run -a -s "-screen 0 1366x768x24" "$@"
    fi
}

# shot_start BUILD [SIMULATOR OPTIONS...]: starts the simulator on COM1 and
# the console in a scratch folder, both ended when the script ends; sets
# window, WIDTH and HEIGHT.
shot_start() {
    local build=$1
    shift
    shot_work=$(mktemp -d)
    export XDG_RUNTIME_DIR=$shot_work/run
    export XDG_CONFIG_HOME=$shot_work/config
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    cd "$shot_work"
    "$build/tools/sim/corvane-sim" --port COM1 "$@" >sim.out &
    shot_sim_pid=$!
    "$build/app/corvane" &
    shot_console_pid=$!
    trap shot_cleanup EXIT
    window=$(xdotool search --sync --onlyvisible --name "CorvaneV1.0.1" | head -n 1)
    xdotool windowmove --sync "$window" 0 0
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"   # WIDTH, HEIGHT
}

shot_cleanup() {
    kill "$shot_console_pid" "$shot_sim_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$shot_work"
}

# Clicks the centre of a control given in dialog units (x, y, width,
# height) of the 450 x 461 dialog, notice line included; then waits.
click() {
    local x=$(( (($1 * 2 + $3) * WIDTH) / 900 ))
    local y=$(( (($2 * 2 + $4) * HEIGHT) / 922 ))
    xdotool mousemove --window "$window" "$x" "$y" click 1
    sleep "${5:-0.6}"
}
