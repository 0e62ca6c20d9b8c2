# Shared by the scripts in this folder: install what is missing from Debian's
# archive, then configure and build one build folder. Sourced, not run.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    echo "scripts/setup.sh is sourced by the other scripts; run scripts/run or scripts/test" >&2
    exit 2
fi

CORVANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CORVANE_JOBS=${CORVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}
CORVANE_SCRIPT="scripts/$(basename "$0")"

corvane_packages=(
    cmake ninja-build g++ pkg-config dpkg-dev
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    libudev-dev
    fonts-noto-cjk xvfb xauth
    python3-junitparser
    ser2net
    prometheus chromium chromium-driver
    at-spi2-core dbus-daemon python3-pyatspi gir1.2-atspi-2.0
    clang lld
)

# corvane_fail MESSAGE: says what went wrong, in the words of the script the
# operator ran, and ends it.
corvane_fail() {
    echo "$CORVANE_SCRIPT: $*" >&2
    exit 1
}

# corvane_usage_error MESSAGE: an argument the script does not take.
corvane_usage_error() {
    echo "$CORVANE_SCRIPT: $1" >&2
    echo "Try '$CORVANE_SCRIPT --help'." >&2
    exit 2
}

# Any other command that fails names itself before the script ends.
set -E
trap 'corvane_fail "failed (exit $?): $BASH_COMMAND"' ERR

# apt-get through sudo unless we are root already.
corvane_apt() {
    if [ "$(id -u)" -eq 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get "$@"
    else
        sudo DEBIAN_FRONTEND=noninteractive apt-get "$@"
    fi
}

corvane_apt_updated=0
# corvane_apt_install PACKAGE...: installs those not installed yet; the
# package lists are fetched at most once per run.
corvane_apt_install() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    if [ $corvane_apt_updated -eq 0 ]; then
        corvane_apt update -q || corvane_fail "apt-get update failed (see above)"
        corvane_apt_updated=1
    fi
    corvane_apt install -y -q --no-install-recommends "${missing[@]}" ||
        corvane_fail "could not install ${missing[*]} (see above)"
}

# corvane_install_packages [PACKAGE...]: the build's packages and these. The
# sanitizer and fuzzer runtimes ship apart from clang, one package per major
# version, so clang comes first and tells which one.
corvane_install_packages() {
    corvane_apt_install "${corvane_packages[@]}" "$@"
    local major
    major=$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9]\+\)\..*/\1/p' | head -n 1) || true
    [ -n "$major" ] || corvane_fail "cannot tell clang's major version from 'clang --version'"
    corvane_apt_install "libclang-rt-$major-dev"
}

# corvane_configure DIR [cmake options...]: quiet when it works; the whole
# output when it does not.
corvane_configure() {
    local dir=$1
    shift
    mkdir -p "$dir"
    cmake -S "$CORVANE_ROOT" -B "$dir" -G Ninja "$@" >"$dir/configure.log" 2>&1 || {
        cat "$dir/configure.log" >&2
        corvane_fail "configuring $dir failed (output above, kept in $dir/configure.log)"
    }
}

# corvane_build DIR [cmake options...]: configures and builds everything.
corvane_build() {
    corvane_configure "$@"
    cmake --build "$1" -j "$CORVANE_JOBS" || corvane_fail "building $1 failed (see above)"
}

# corvane_build_main DIR [cmake options...]: DIR (build/), with the flags Debian builds its own packages
# with and every hardening (the console reads whatever arrives on a serial
# line), so that the tests run on what the package ships and the package is
# made from the same objects instead of a build of its own. File names in
# the debugging data are relative to the project folder.
corvane_build_main() {
    local cxxflags ldflags
    cxxflags="$(cd "$CORVANE_ROOT" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS) \
$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)"
    ldflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)
    local dir=$1
    shift
    corvane_build "$dir" -DCMAKE_BUILD_TYPE=None \
        -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "$@"
}

# The libFuzzer build: clang, with only the fuzz targets built.
corvane_build_fuzz() {
    local dir=$CORVANE_ROOT/build-fuzz
    corvane_configure "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_FUZZ=ON
    cmake --build "$dir" -j "$CORVANE_JOBS" --target fuzz_receive fuzz_telnet ||
        corvane_fail "building the fuzz targets in $dir failed (see above)"
}

# corvane_run_fuzz SECONDS: new inputs go to a scratch corpus, never into the
# seeds kept in the repository; a finding fails the run and is kept as crash-*.
# The receive path gets SECONDS, the Telnet parser (a far smaller one) a
# third of them.
corvane_run_fuzz() {
    local seconds=$1
    corvane_run_fuzz_target fuzz_receive "$seconds" corpus
    corvane_run_fuzz_target fuzz_telnet $(( (seconds + 2) / 3 )) corpus-telnet
}

# corvane_run_fuzz_target TARGET SECONDS SEEDS
corvane_run_fuzz_target() {
    local target=$1 seconds=$2 seeds=$3
    local scratch="$CORVANE_ROOT/build-fuzz/$seeds"
    mkdir -p "$scratch"
    echo "-- $target"
    (set -o pipefail; cd "$CORVANE_ROOT/build-fuzz" &&
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "./tests/fuzz/$target" -max_total_time="$seconds" -max_len=600 -print_final_stats=1 \
            "$scratch" "$CORVANE_ROOT/tests/fuzz/$seeds" 2>&1 | tail -n 15) ||
        corvane_fail "the fuzzer found a fault in $target or could not run (kept in build-fuzz/ as crash-*, see above)"
}
