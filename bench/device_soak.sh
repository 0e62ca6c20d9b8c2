#!/bin/sh
# The console's memory on an endless stream of distinct reports: a stream
# generator's pty (linestream.py) as COM1, the window in its text view,
# the resident size sampled every 30 s.
#   bench/device_soak.sh BUILD_DIR LINESTREAM SECONDS SAMPLES_FILE [--hex]
set -eu
build=$1 stream=$2 seconds=$3 samples=$4
shift 4
fifo=$(mktemp -u)
mkfifo "$fifo"
/usr/bin/python3 "$stream" --duration $((seconds + 60)) >"$fifo" &
streamer=$!
exec 3<"$fifo"
rm -f "$fifo"
read -r word slave <&3
[ "$word" = SLAVE ] || { echo "device_soak: no pty from the stream" >&2; kill $streamer; exit 1; }
xvfb-run -a -s "-screen 0 1366x768x24" "$build/bench/bench_device" "$slave" "$seconds" "$samples" "$@"
kill $streamer 2>/dev/null || true
