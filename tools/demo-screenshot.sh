#!/usr/bin/env bash
# Takes the README's screenshot: the console against the simulated terminal
# on a virtual X display, after a few operations made with the mouse.
#   tools/demo-screenshot.sh [BUILD_DIR] [OUTPUT]
# Needs xvfb-run, xdotool and ImageMagick's import (apt-get install xvfb
# xdotool imagemagick).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
output=$(realpath -m "${2:-$root/docs/screenshot.png}")

if [ -z "${DISPLAY:-}" ] || [ "${CORVANE_SHOT_INNER:-}" != 1 ]; then
    exec env CORVANE_SHOT_INNER=1 xvfb-run -a -s "-screen 0 1366x768x24" "$0" "$build" "$output"
fi

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
cd "$work"

"$build/tools/sim/corvane-sim" --port COM1 >sim.out &
sim_pid=$!
"$build/app/corvane" &
console_pid=$!
cleanup() {
    kill "$console_pid" "$sim_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

window=$(xdotool search --sync --onlyvisible --name "CorvaneV1.0.1" | head -n 1)
xdotool windowmove --sync "$window" 0 0
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"   # WIDTH, HEIGHT

# Clicks the centre of a control given in dialog units (x, y, width,
# height) of the 450 x 461 dialog, notice line included.
click() {
    local x=$(( (($1 * 2 + $3) * WIDTH) / 900 ))
    local y=$(( (($2 * 2 + $4) * HEIGHT) / 922 ))
    xdotool mousemove --window "$window" "$x" "$y" click 1
    sleep "${5:-0.6}"
}

click 165 15 35 14          # OPEN
click 334 85 77 15 0.2      # 序列号: names the result logs
xdotool type --delay 50 "DEMO-01"
click 246 370 40 10         # HEX接收
click 15 86 31 14           # IC检测
click 215 13 41 14          # 信号检测
click 408 249 23 23 5.5     # 单次通信: the mixed-mode test text, to itself;
                            # then wait out the service frequency
click 16 170 41 14 0.4      # 单次定位
click 243 128 36 14 1.2     # 时间输出, every second

mkdir -p "$(dirname "$output")"
import -window root -crop "${WIDTH}x${HEIGHT}+0+0" +repage "$output"
echo "$output"
