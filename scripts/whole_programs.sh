#!/usr/bin/env bash
# whole_programs.sh <build folder> [seed]
# Runs every test program once as one process with its cases shuffled, several programs at a
# time. ctest gives each case a process of its own, which hides state one case leaves for the
# next; this run shows it. The seed (random unless given) is printed first, so a failure
# replays with the same seed. Slow cases run only with HALVEX_SLOW_TESTS=1.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD=$(cd "$1" && pwd)
SEED=${2:-$((RANDOM % 99999 + 1))}
LOGS="$BUILD/whole-programs"
rm -rf "$LOGS"
mkdir -p "$LOGS"
echo "Each test program whole, shuffled: --gtest_shuffle --gtest_random_seed=$SEED"

# run_one "<folder><tab><program><tab><filter without slow cases>" (a line of test_programs.txt)
run_one() {
    local dir program filter name log
    IFS=$'\t' read -r dir program filter <<< "$1"
    name=$(basename "$program")
    log="$LOGS/$name.log"
    if [ "${HALVEX_SLOW_TESTS:-0}" = 1 ]; then filter='*'; fi
    if (cd "$dir" && timeout 2400 "$program" --gtest_shuffle --gtest_random_seed="$SEED" \
        --gtest_filter="$filter" > "$log" 2>&1); then
        echo "passed whole: $name"
        return 0
    fi
    echo "FAILED whole: $name with --gtest_shuffle --gtest_random_seed=$SEED (log: $log)"
    grep -E '^\[  FAILED  \] .*\(' "$log" || tail -n 30 "$log"
    return 1
}
export -f run_one
export LOGS SEED

if grep -v '^$' "$BUILD/test_programs.txt" | tr '\n' '\0' |
    xargs -0 -P "$(jobs)" -I{} bash -c 'run_one "$1"' _ {}; then
    echo "Every test program passed whole with seed $SEED"
else
    echo "Some test program failed whole with seed $SEED; replay: scripts/whole_programs.sh $BUILD $SEED"
    exit 1
fi
