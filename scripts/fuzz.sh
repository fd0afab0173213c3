#!/usr/bin/env bash
# fuzz.sh [build dir]: builds the libFuzzer targets in the checked build (build/test, made by
# configure_checked_build in common.sh, the tree scripts/test.sh tests) and runs each for a bounded
# time (HALVEX_FUZZ_SECONDS, default 20; HALVEX_FUZZ_SEED, default 1) from its seed corpus. Any
# crash, leak or timeout fails the run; the input that caused it is kept in <build>/artifacts.
# Without clang (or its fuzzer runtime) it says so and succeeds.
# A target whose program, seeds and run settings are the same as at its last clean run is
# skipped (a fresh clone has no record, so it fuzzes everything); HALVEX_FUZZ_ALWAYS=1 runs it anyway.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if ! clang_fuzzer_available; then
    echo "fuzz: clang or its libFuzzer runtime (libclang-rt-14-dev) is not installed, skipping the fuzz targets"
    exit 0
fi
BUILD="${1:-$ROOT/build/test}"
SECONDS_EACH="${HALVEX_FUZZ_SECONDS:-20}"
[ $# -gt 0 ] || configure_checked_build "$BUILD"
BUILD=$(cd "$BUILD" && pwd)
cmake --build "$BUILD" --target fuzz_all -j "$(jobs)"

# The leak checker's tracking of dynamic thread-local blocks misreads glibc's table here and
# crashes its tracer at exit once a library with such blocks is loaded; leaks are still checked.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$BUILD/artifacts" "$BUILD/corpus" "$BUILD/clean"
# What a clean run vouches for: the program, the seeds and the run's settings.
fingerprint() {
    local target=$1 seeds=$2
    {
        echo "${SECONDS_EACH} ${HALVEX_FUZZ_SEED:-1}"
        sha256sum "$target" | cut -d' ' -f1
        if [ -d "$seeds" ]; then (cd "$seeds" && find . -type f -print0 | sort -z | xargs -0r sha256sum); fi
    } | sha256sum | cut -d' ' -f1
}

# fuzz_one "<target><tab><seeds>" (a line of fuzz_targets.txt); its outcome goes to
# $BUILD/outcome/<name> as "clean", "skipped" or "failed".
fuzz_one() {
    local target seeds name work stamp print outcome="$BUILD/outcome"
    IFS=$'\t' read -r target seeds <<< "$1"
    name=$(basename "$target")
    work="$BUILD/corpus/$name"
    mkdir -p "$work"
    stamp="$BUILD/clean/$name"
    print=$(fingerprint "$target" "$seeds")
    if [ "${HALVEX_FUZZ_ALWAYS:-0}" != 1 ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$print" ]; then
        echo skipped > "$outcome/$name"
        return 0
    fi
    rm -f "$stamp"
    echo "fuzz: $name for ${SECONDS_EACH}s"
    # New inputs go to the work folder; the seeds in the repository stay as they are.
    # A fixed seed keeps a run repeatable; HALVEX_FUZZ_SEED=0 lets libFuzzer pick one.
    if ! "$target" -seed="${HALVEX_FUZZ_SEED:-1}" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
        -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$name-" "$work" "$seeds" \
        > "$BUILD/$name.log" 2>&1; then
        echo "fuzz: $name FAILED:"
        tail -n 40 "$BUILD/$name.log"
        echo failed > "$outcome/$name"
    else
        echo "fuzz: $name $(grep -E "stat::number_of_executed_units" "$BUILD/$name.log" || true)"
        echo "$print" > "$stamp"
        echo clean > "$outcome/$name"
    fi
}
export -f fingerprint fuzz_one
export BUILD SECONDS_EACH

# The targets run side by side, one a core.
rm -rf "$BUILD/outcome"
mkdir -p "$BUILD/outcome"
grep -v '^$' "$BUILD/fuzz/fuzz_targets.txt" | tr '\n' '\0' |
    xargs -0 -P "$(jobs)" -I{} bash -c 'fuzz_one "$1"' _ {}
outcomes() { { grep -lx "$1" "$BUILD"/outcome/* 2> /dev/null || true; } | xargs -r -n1 basename | tr '\n' ' '; }
skipped=$(outcomes skipped)
failed=$(outcomes failed)
if [ -n "$skipped" ]; then
    echo "fuzz: unchanged since their last clean run, not run again: $skipped(HALVEX_FUZZ_ALWAYS=1 runs them)"
fi
if [ -n "$failed" ]; then
    echo "fuzz: FAILED: $failed(inputs in $BUILD/artifacts)"
    exit 1
fi
echo "fuzz: every target ran clean"
