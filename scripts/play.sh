#!/usr/bin/env bash
# Installs what is missing, builds an optimised game and runs it on the sample data.
# With a display the game opens its window for a person to play. Without one it plays the
# sample from its first page to its end by the recorded input (tests/fixtures/play/sample.log)
# and keeps a gallery of screenshots, build/screenshots/NN-name.png, one a scene; its settings,
# log and saves stay in build/demo/.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
BUILD="$ROOT/build/release"
mkdir -p "$BUILD"
configure "$BUILD" -DCMAKE_BUILD_TYPE=Release -DHALVEX_TESTS=OFF
# Only the program and the sample data it plays: the tools the data build runs come with them,
# the other tools (the save and floor inspectors) are not needed here.
cmake --build "$BUILD" -j "$(jobs)" --target vellory sample_data
if [ ! -d /dev/snd ] && [ -z "${ALSOFT_DRIVERS:-}" ]; then
    # No sound card: use OpenAL's silent device so the sound code still runs.
    export ALSOFT_DRIVERS=null
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$BUILD/bin/vellory" "$@"
fi
export SDL_VIDEODRIVER=offscreen
PLAY="$ROOT/tests/fixtures/play"
SHOTS="$ROOT/build/screenshots"
mkdir -p "$SHOTS"
rm -f "$SHOTS"/[0-9][0-9]-*.png
# The demo keeps its settings, log and saves in folders of its own, made afresh each run, so a
# player's own saves are never touched and an earlier demo's saves do not change this one.
DEMO="$ROOT/build/demo"
rm -rf "$DEMO"
mkdir -p "$DEMO/data" "$DEMO/config"
export XDG_DATA_HOME="$DEMO/data" XDG_CONFIG_HOME="$DEMO/config"
args=(--input-log "$PLAY/sample.log" --skip-drawing)
n=0
while read -r frame name; do
    case "$frame" in "" | "#"*) continue ;; esac
    n=$((n + 1))
    args+=(--screenshot-at "$frame:$SHOTS/$(printf %02d "$n")-$name.png")
done < "$PLAY/shots.txt"
echo "No display: playing the sample headless by tests/fixtures/play/sample.log; screenshots in build/screenshots/"
echo "The program's output goes to build/demo/output.txt; its log and saves stay under build/demo/."
# A line a scene as the sample reaches it ("<scene>: top" in the program's output), read from
# the output file while the program runs in the foreground, where Ctrl+C reaches it.
: > "$DEMO/output.txt"
tail -n +1 -f --pid=$$ "$DEMO/output.txt" | grep --line-buffered -E '^[A-Za-z-]+: top' |
    sed -u 's/: top.*//; s/^/scene: /' &
status=0
"$BUILD/bin/vellory" "${args[@]}" "$@" >> "$DEMO/output.txt" 2>&1 || status=$?
sleep 1
if [ "$status" != 0 ]; then
    echo "vellory ended with status $status; the last lines of build/demo/output.txt:" >&2
    tail -n 20 "$DEMO/output.txt" >&2
    exit "$status"
fi
ls "$SHOTS"/[0-9][0-9]-*.png
