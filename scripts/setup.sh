# Shared by scripts/run, scripts/test and scripts/bench: install what is
# missing from Debian's archive, then configure and build one build folder.
# Sourced, not run.

CORVANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CORVANE_JOBS=${CORVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}

corvane_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
    fonts-noto-cjk xvfb xauth
    clang libclang-rt-14-dev
)

# apt-get through sudo unless we are root already.
corvane_apt() {
    if [ "$(id -u)" -eq 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get "$@"
    else
        sudo DEBIAN_FRONTEND=noninteractive apt-get "$@"
    fi
}

corvane_install_packages() {
    local missing=()
    local p
    for p in "${corvane_packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    corvane_apt update -q
    corvane_apt install -y -q --no-install-recommends "${missing[@]}"
}

# corvane_build DIR [cmake options...]
corvane_build() {
    local dir=$1
    shift
    cmake -S "$CORVANE_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$CORVANE_JOBS"
}

# The libFuzzer build: clang, with only the fuzz target built.
corvane_build_fuzz() {
    cmake -S "$CORVANE_ROOT" -B "$CORVANE_ROOT/build-fuzz" -G Ninja \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_FUZZ=ON >/dev/null
    cmake --build "$CORVANE_ROOT/build-fuzz" -j "$CORVANE_JOBS" --target fuzz_receive
}

# corvane_run_fuzz SECONDS: new inputs go to a scratch corpus, never into the
# seeds kept in the repository; a finding fails the run and is kept as crash-*.
corvane_run_fuzz() {
    local seconds=$1
    local scratch="$CORVANE_ROOT/build-fuzz/corpus"
    mkdir -p "$scratch"
    (set -o pipefail; cd "$CORVANE_ROOT/build-fuzz" &&
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        ./tests/fuzz/fuzz_receive -max_total_time="$seconds" -max_len=600 -print_final_stats=1 \
            "$scratch" "$CORVANE_ROOT/tests/fuzz/corpus" 2>&1 | tail -n 15)
}
