#!/bin/sh
# Runs rawview_atspi.py on its own virtual display and session bus, with
# the accessibility bus that a desktop would start.
#   rawview_atspi.sh CORVANE
set -eu
here=$(dirname "$0")
if [ -z "${RAWVIEW_ATSPI_SESSION:-}" ]; then
    RAWVIEW_ATSPI_SESSION=1 exec xvfb-run -a -s "-screen 0 1366x768x24" dbus-run-session -- "$0" "$@"
fi
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill $launcher 2>/dev/null' EXIT
/usr/bin/python3 "$here/rawview_atspi.py" "$@"
