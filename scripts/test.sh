#!/usr/bin/env bash
# Installs what is missing, checks the C++ files against .clang-format (scripts/check_format.sh),
# builds with AddressSanitizer and UBSan in build/test (clang, with the fuzz targets; see
# configure_checked_build) and runs every test, then each test program once more whole and
# shuffled (scripts/whole_programs.sh; HALVEX_TEST_SEED replays a seed), then the fuzz targets
# of the same build (scripts/fuzz.sh; HALVEX_FUZZ=0 leaves them out).
# Slow suites (label "slow") run only with HALVEX_SLOW_TESTS=1.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
bash "$ROOT/scripts/check_format.sh"
BUILD="$ROOT/build/test"
configure_checked_build "$BUILD"
cmake --build "$BUILD" -j "$(jobs)"
# The leak checker's tracking of dynamic thread-local blocks misreads glibc's table here and
# crashes its tracer at exit once a library with such blocks is loaded; leaks are still checked.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
label_args=()
[ "${HALVEX_SLOW_TESTS:-0}" = 1 ] || label_args=(-LE slow)
cd "$BUILD"
ctest --output-on-failure -j "$(jobs)" "${label_args[@]}"
bash "$ROOT/scripts/whole_programs.sh" "$BUILD" ${HALVEX_TEST_SEED:+"$HALVEX_TEST_SEED"}
if [ "${HALVEX_FUZZ:-1}" != 0 ]; then
    bash "$ROOT/scripts/fuzz.sh" "$BUILD"
fi
