#!/bin/sh
# The console's processor time on an endless stream of distinct positions:
# linestream.py's pty as COM1 at 921600 baud, the window on a virtual X
# display with its journal on, the time measured over 30 s after a 5 s
# warm-up. Prints bench_device's figures (a BENCH line) and the stream's
# own count of frames written.
#   bench/stream_cpu.sh BUILD_DIR LINESTREAM [--hex]
set -eu
build=$1 stream=$2
shift 2
warmup=5 measured=30
fifo=$(mktemp -u)
mkfifo "$fifo"
/usr/bin/python3 "$stream" --duration $((warmup + measured + 15)) --seed 7 >"$fifo" &
streamer=$!
exec 3<"$fifo"
rm -f "$fifo"
read -r word slave <&3
[ "$word" = SLAVE ] || { echo "stream_cpu: no pty from the stream" >&2; kill $streamer; exit 1; }
samples=$(mktemp)
status=0
xvfb-run -a -s "-screen 0 1366x768x24" "$build/bench/bench_device" "$slave" $((warmup + measured)) "$samples" \
    --period 60 --cpu-from "$warmup" "$@" || status=$?
kill $streamer 2>/dev/null || true
rm -f "$samples"
exit $status
