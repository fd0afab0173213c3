#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for a bounded time
# (HALVEX_FUZZ_SECONDS, default 20; HALVEX_FUZZ_SEED, default 1) from its seed corpus. Any crash, leak or timeout fails
# the run; the input that caused it is kept in build/fuzz/artifacts. Without clang (or its
# fuzzer runtime) it says so and succeeds.
# A target whose program, seeds and run settings are the same as at its last clean run is
# skipped (a fresh clone has no record, so it fuzzes everything); HALVEX_FUZZ_ALWAYS=1 runs it anyway.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if ! command -v clang++ > /dev/null 2>&1 || ! command -v clang > /dev/null 2>&1; then
    echo "fuzz: clang is not installed, skipping the fuzz targets"
    exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" > /dev/null 2>&1; then
    echo "fuzz: clang has no libFuzzer runtime (libclang-rt-14-dev), skipping the fuzz targets"
    exit 0
fi

BUILD="$ROOT/build/fuzz"
SECONDS_EACH="${HALVEX_FUZZ_SECONDS:-20}"
mkdir -p "$BUILD"
CC=clang CXX=clang++ configure "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DHALVEX_FUZZ=ON -DHALVEX_TESTS=OFF \
    -DHALVEX_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link"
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
failed=()
skipped=()
# The floor generator draws the same maps under clang as under g++: its seed catalogue.
cmake --build "$BUILD" --target floor_catalogue fld_btRoom -j "$(jobs)"
if ! "$BUILD/tools/floor_catalogue/floor_catalogue" "$BUILD/data/floor/btRoom.dat" \
    "$ROOT/tests/fixtures/battle/floor_catalogue.txt"; then
    failed+=("floor_catalogue")
fi
# And populates the sample dungeon's floors the same way: their population digests.
cmake --build "$BUILD" --target sample_data -j "$(jobs)"
if ! "$BUILD/tools/floor_catalogue/floor_catalogue" --population "$BUILD/data" "$ROOT/data" \
    "$ROOT/tests/fixtures/battle/population_catalogue.txt"; then
    failed+=("population_catalogue")
fi
while IFS=$'\t' read -r target seeds; do
    [ -n "$target" ] || continue
    name=$(basename "$target")
    work="$BUILD/corpus/$name"
    mkdir -p "$work"
    stamp="$BUILD/clean/$name"
    print=$(fingerprint "$target" "$seeds")
    if [ "${HALVEX_FUZZ_ALWAYS:-0}" != 1 ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$print" ]; then
        skipped+=("$name")
        continue
    fi
    rm -f "$stamp"
    echo "fuzz: $name for ${SECONDS_EACH}s"
    # New inputs go to the work folder; the seeds in the repository stay as they are.
    # A fixed seed keeps a run repeatable; HALVEX_FUZZ_SEED=0 lets libFuzzer pick one.
    if ! "$target" -seed="${HALVEX_FUZZ_SEED:-1}" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
        -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$name-" "$work" "$seeds" \
        > "$BUILD/$name.log" 2>&1; then
        tail -n 40 "$BUILD/$name.log"
        failed+=("$name")
    else
        grep -E "stat::number_of_executed_units" "$BUILD/$name.log" || true
        echo "$print" > "$stamp"
    fi
done < "$BUILD/fuzz/fuzz_targets.txt"
if [ ${#skipped[@]} -gt 0 ]; then
    echo "fuzz: unchanged since their last clean run, not run again: ${skipped[*]} (HALVEX_FUZZ_ALWAYS=1 runs them)"
fi

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: FAILED: ${failed[*]} (inputs in $BUILD/artifacts)"
    exit 1
fi
echo "fuzz: every target ran clean"
