#!/usr/bin/env bash
# Takes the README's charts screenshot: the console against the simulated
# terminal with every kind of outcome, and the charts window beside it.
#   tools/charts-screenshot.sh [BUILD_DIR] [OUTPUT]
# Needs xvfb-run, xdotool and ImageMagick's import.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
output=$(realpath -m "${2:-$root/docs/charts.png}")

if [ -z "${DISPLAY:-}" ] || [ "${CORVANE_SHOT_INNER:-}" != 1 ]; then
    exec env CORVANE_SHOT_INNER=1 xvfb-run -a -s "-screen 0 1366x768x24" "$0" "$build" "$output"
fi

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
cd "$work"

"$build/tools/sim/corvane-sim" --port COM1 --service-freq 1 --fail-rate 0.1 --suppress-rate 0.1 \
    --crc-error-rate 0.1 --no-fix-rate 0.1 >sim.out &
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

click() {
    local x=$(( (($1 * 2 + $3) * WIDTH) / 900 ))
    local y=$(( (($2 * 2 + $4) * HEIGHT) / 922 ))
    xdotool mousemove --window "$window" "$x" "$y" click 1
    sleep "${5:-0.6}"
}

click 165 15 35 14          # OPEN
click 334 85 77 15 0.2      # 序列号
xdotool type --delay 50 "DEMO-01"
click 15 86 31 14           # IC检测
xdotool key --window "$window" F2
sleep 1
for _ in $(seq 1 25); do
    click 215 13 41 14 0.2  # 信号检测
    click 16 170 41 14 0.6  # 单次定位
    click 408 249 23 23 0.6 # 单次通信, to itself
done
sleep 1

mkdir -p "$(dirname "$output")"
import -window root "$output"
echo "$output"
