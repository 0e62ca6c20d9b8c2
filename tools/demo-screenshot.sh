#!/usr/bin/env bash
# Takes the README's screenshot: the console against the simulated terminal
# on a virtual X display, after a few operations made with the mouse.
#   tools/demo-screenshot.sh [BUILD_DIR] [OUTPUT]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
output=$(realpath -m "${2:-$root/docs/screenshot.png}")
source "$root/tools/screenshot-session.sh"
shot_on_display "$0" "$build" "$output"
shot_start "$build"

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
