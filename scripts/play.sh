#!/usr/bin/env bash
# Installs what is missing, builds an optimised game and runs it on the sample data.
# Without a display it runs offscreen for a few seconds and saves a screenshot.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
BUILD="$ROOT/build/release"
mkdir -p "$BUILD"
configure "$BUILD" -DCMAKE_BUILD_TYPE=Release -DHALVEX_TESTS=OFF
cmake --build "$BUILD" -j "$(jobs)"
args=()
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    export SDL_VIDEODRIVER=offscreen
    mkdir -p "$ROOT/build/screenshots"
    args+=(--frames 300 --screenshot "$ROOT/build/screenshots/play.png")
    echo "No display: running offscreen, screenshot in build/screenshots/play.png"
fi
if [ ! -d /dev/snd ] && [ -z "${ALSOFT_DRIVERS:-}" ]; then
    # No sound card: use OpenAL's silent device so the sound code still runs.
    export ALSOFT_DRIVERS=null
fi
if [ ${#args[@]} -gt 0 ]; then
    # The pages before the dungeon wait for clicks: a second run starts in the dungeon
    # (start parameter scene=dungeon) and keeps a floor's field.
    "$BUILD/bin/vellory" --frames 400 --screenshot "$ROOT/build/screenshots/dungeon.png" scene=dungeon
    echo "The sample dungeon's floor: build/screenshots/dungeon.png"
fi
exec "$BUILD/bin/vellory" "${args[@]}" "$@"
