#!/usr/bin/env bash
# test_program.sh <program> <gtest filter> <seconds>: how ctest runs one test program.
# The program's cases run as one process in a shuffled order, so a case that leaves state
# behind for the next, or leans on what an earlier one left, fails. HALVEX_TEST_SEED fixes the
# order (scripts/test.sh chooses one seed for the whole run and prints it); without it a seed is
# chosen here. A run that takes longer than <seconds> is stopped.
# On success one line says how many cases passed; on a failure the output of each case that
# failed, or of the one that was running when the program died or was stopped, the summary
# and the command that replays the same order.
set -uo pipefail
program=$1 filter=$2 limit=$3
seed=${HALVEX_TEST_SEED:-$((RANDOM % 99999 + 1))}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
timeout --kill-after=10 "$limit" "$program" --gtest_shuffle --gtest_random_seed="$seed" \
    --gtest_filter="$filter" > "$log" 2>&1
status=$?
if [ $status -eq 0 ]; then
    grep -E '^\[  PASSED  \]' "$log"
    exit 0
fi
awk '
    /^\[ RUN      \]/ { block = $0 "\n"; open = 1; next }
    open { block = block $0 "\n" }
    /^\[       OK \]/ || /^\[  SKIPPED \]/ { open = 0 }
    /^\[  FAILED  \]/ && open { printf "%s", block; open = 0 }
    END { if (open) printf "%s", block }
' "$log"
sed -n '/^\[==========\] .* ran\./,$p' "$log"
[ $status -eq 124 ] && echo "Stopped after ${limit}s."
echo "FAILED (exit $status): $program --gtest_shuffle --gtest_random_seed=$seed --gtest_filter='$filter'"
exit 1
