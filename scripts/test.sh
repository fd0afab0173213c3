#!/usr/bin/env bash
# Installs what is missing, checks the C++ files against .clang-format (scripts/check_format.sh),
# builds with AddressSanitizer and UBSan in build/test (clang, with the fuzz targets; see
# configure_checked_build) and runs every test program through ctest, each as one process with
# its cases shuffled (scripts/test_program.sh; the seed is printed, HALVEX_TEST_SEED replays
# it), then the fuzz targets of the same build (scripts/fuzz.sh; HALVEX_FUZZ=0 leaves them out).
# Slow suites (label "slow") run only with HALVEX_SLOW_TESTS=1. Each stage's time is printed.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
stage_start=$SECONDS
stage() {
    echo "== $1: $((SECONDS - stage_start)) s"
    stage_start=$SECONDS
}
install_packages
stage install
bash "$ROOT/scripts/check_format.sh"
stage "format check"
BUILD="$ROOT/build/test"
configure_checked_build "$BUILD"
stage configure
cmake --build "$BUILD" -j "$(jobs)"
stage build
# The leak checker's tracking of dynamic thread-local blocks misreads glibc's table here and
# crashes its tracer at exit once a library with such blocks is loaded; leaks are still checked.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
export HALVEX_TEST_SEED=${HALVEX_TEST_SEED:-$((RANDOM % 99999 + 1))}
echo "Each test program runs whole, its cases shuffled with seed $HALVEX_TEST_SEED (HALVEX_TEST_SEED=$HALVEX_TEST_SEED replays it)"
label_args=()
[ "${HALVEX_SLOW_TESTS:-0}" = 1 ] || label_args=(-LE slow)
(cd "$BUILD" && ctest --output-on-failure -j "$(jobs)" "${label_args[@]}")
stage tests
if [ "${HALVEX_FUZZ:-1}" != 0 ]; then
    bash "$ROOT/scripts/fuzz.sh" "$BUILD"
    stage fuzz
fi
