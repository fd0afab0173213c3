#!/usr/bin/env bash
# Fails, naming each file, when a tracked C++ source of the game modules, platform, tests, tools,
# benchmarks or fuzz targets differs from the layout in .clang-format. `clang-format -i <file>`
# mends one. The module folders are read from the top CMakeLists.txt, so a new module is checked too.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
command -v "$CLANG_FORMAT" > /dev/null 2>&1 || { echo "format: $CLANG_FORMAT is not installed" >&2; exit 1; }
if ! git -C "$ROOT" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    echo "format: not a git checkout, so there is no list of tracked files to check"
    exit 0
fi
read -ra modules <<< "$(sed -n 's/^set(HALVEX_MODULES \(.*\))$/\1/p' "$ROOT/CMakeLists.txt")"
[ ${#modules[@]} -gt 0 ] || { echo "format: no HALVEX_MODULES list in CMakeLists.txt" >&2; exit 1; }
specs=()
for dir in "${modules[@]}" platform tests tools bench fuzz; do
    specs+=(":(glob)$dir/**/*.h" ":(glob)$dir/**/*.cpp")
done
cd "$ROOT"
# One clang-format run per batch of files (its start-up costs more than a file); it names the
# file of every place that differs.
differ=$(git ls-files -z -- "${specs[@]}" |
    xargs -0 -r -n 200 -P "$(jobs)" "$CLANG_FORMAT" --style=file --dry-run --Werror 2>&1 |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*$/\1/p' | sort -u || true)
if [ -n "$differ" ]; then
    echo "format: these files differ from .clang-format (mend each with $CLANG_FORMAT -i <file>):" >&2
    sed 's/^/  /' <<< "$differ" >&2
    exit 1
fi
echo "format: every tracked C++ file matches .clang-format"
