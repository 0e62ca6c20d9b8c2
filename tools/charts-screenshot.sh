#!/usr/bin/env bash
# Takes the README's charts screenshot: the console against the simulated
# terminal with every kind of outcome, and the charts window beside it.
#   tools/charts-screenshot.sh [BUILD_DIR] [OUTPUT]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
output=$(realpath -m "${2:-$root/docs/charts.png}")
source "$root/tools/screenshot-session.sh"
shot_on_display "$0" "$build" "$output"
shot_start "$build" --service-freq 1 --fail-rate 0.1 --suppress-rate 0.1 --crc-error-rate 0.1 --no-fix-rate 0.1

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
