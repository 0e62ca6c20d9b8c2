#!/usr/bin/env bash
# Takes the README's accuracy screenshot: the console against the simulated
# terminal standing on a known point (5 m error on each axis, 3 m east of
# it on average), the reference typed in the charts window's 定位精度 tab,
# and a continuous positioning test at one second for RUN_SECONDS (150).
#   tools/accuracy-screenshot.sh [BUILD_DIR] [OUTPUT]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
output=$(realpath -m "${2:-$root/docs/accuracy.png}")
source "$root/tools/screenshot-session.sh"
shot_on_display "$0" "$build" "$output"
shot_start "$build" --service-freq 1 --position 39.9075,116.3911,60 --horizontal-sigma-m 5 --bias-m 3,0 \
    --vertical-sigma-m 2

click 165 15 35 14          # OPEN
click 334 85 77 15 0.2      # 序列号
xdotool type --delay 50 "ACC-01"
click 15 86 31 14           # IC检测
xdotool key --window "$window" F2
sleep 2
charts=$(xdotool search --sync --onlyvisible --name "测试图表|Test charts" | head -n 1)
main_width=$WIDTH main_height=$HEIGHT
eval "$(xdotool getwindowgeometry --shell "$charts")"   # X, Y of the charts window
WIDTH=$main_width HEIGHT=$main_height                   # click() measures the main window
at() { xdotool mousemove "$((X + $1))" "$((Y + $2))" click 1; sleep 0.3; }
at 124 15                   # the 定位精度 tab
at 110 61; xdotool type --delay 30 "39°54'27\"N"
at 302 61; xdotool type --delay 30 "116 23 27.96"
at 494 61; xdotool type --delay 30 "60"
at 44 89                    # 设定
click 141 129 26 14 0.2     # 测试频度
xdotool type "1"
click 92 129 8 14 0.5       # 测试方法's arrow: 连续定位
xdotool key Down Down Return
sleep "${RUN_SECONDS:-150}"

mkdir -p "$(dirname "$output")"
import -window root "$output"
echo "$output"
