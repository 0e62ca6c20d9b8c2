#!/bin/sh
# One bench machine's test, as a CI job runs it: every terminal of the bench
# in one corvane-run, its files in a folder of their own.
#
#   BENCH      the bench's name: names the folder and the result files
#   PORTS      the bench's ports, separated by spaces: "COM1 COM2 COM3"
#   LINKS      optional message links: "COM1:COM2 COM3:COM1"
#   SERIALS    optional serial numbers, one per port, in the same order
#   TEST_ARGS  the test and its criteria, the same for every bench
#
# The exit status is corvane-run's: 0 passed, 1 failed, 2 not run.
set -u
out="results/$BENCH"
mkdir -p "$out" || exit 2
set --
for port in $PORTS; do set -- "$@" --port "$port"; done
for link in ${LINKS:-}; do set -- "$@" --link "$link"; done
for serial in ${SERIALS:-}; do set -- "$@" --serial-no "$serial"; done
cd "$out" || exit 2
# TEST_ARGS is split into words on purpose: it holds several options.
# shellcheck disable=SC2086
exec corvane-run "$@" $TEST_ARGS --junit "$BENCH.xml" --json >"$BENCH.json"
