#!/usr/bin/env bash
# Installs what is missing, builds an optimised game and runs it on the sample data.
# With a display the game opens its window for a person to play. Without one it plays the
# sample from its first page to its end by the recorded input (tests/fixtures/play/sample.log)
# and keeps a gallery of screenshots, build/screenshots/NN-name.png, one a scene.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
BUILD="$ROOT/build/release"
mkdir -p "$BUILD"
configure "$BUILD" -DCMAKE_BUILD_TYPE=Release -DHALVEX_TESTS=OFF
cmake --build "$BUILD" -j "$(jobs)"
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
args=(--input-log "$PLAY/sample.log")
n=0
while read -r frame name; do
    case "$frame" in "" | "#"*) continue ;; esac
    n=$((n + 1))
    args+=(--screenshot-at "$frame:$SHOTS/$(printf %02d "$n")-$name.png")
done < "$PLAY/shots.txt"
echo "No display: playing the sample headless by tests/fixtures/play/sample.log; screenshots in build/screenshots/"
"$BUILD/bin/vellory" "${args[@]}" "$@"
ls "$SHOTS"/[0-9][0-9]-*.png
