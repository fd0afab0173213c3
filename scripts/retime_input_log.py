#!/usr/bin/env python3
"""Retimes a committed input log to the game as it now plays.

The game is run on the log with --retime-input (and --skip-drawing): each press waits until
the dungeon's main loop has been ready for the player three frames, while a key or button is
held the log's clock stands still as long as a turn is being shown, and every later event
moves on with them. A press and a release in one frame stay one blow; a hold that once struck
or stepped several times at once may have to be written out as several. The log is rewritten
in place with the frames its events were played at (comments and layout kept), and the new
frames of any other frames named with --map (screenshot frames, say) are printed: a frame
moves as the last event at or before it moved.

  scripts/retime_input_log.py tests/fixtures/battle/input/first-floor.log --map 108,138 -- scene=dungeon

Arguments after "--" go to the program.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EVENT = re.compile(r"^(\s*)(\d+)(\s.*)$")


def run_retimed(program, log, extra):
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null", SDL_AUDIODRIVER="dummy",
                   XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config",
                   HALVEX_DOCUMENTS_DIR=home + "/documents", HALVEX_TEMP_DIR=home + "/tmp")
        frames = home + "/frames.txt"
        subprocess.run([program, "--input-log", log, "--retime-input", frames, "--skip-drawing"] + extra, env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(frames) as f:
            return [tuple(int(v) for v in line.split()) for line in f if line.strip()]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("log")
    parser.add_argument("--program", default=os.path.join(ROOT, "build/test/bin/vellory"))
    parser.add_argument("--map", default="", help="comma-separated frames to map onto the new timing")
    argv = sys.argv[1:]
    extra = argv[argv.index("--") + 1:] if "--" in argv else []
    args = parser.parse_args(argv[:argv.index("--")] if "--" in argv else argv)
    args.extra = extra

    pairs = run_retimed(args.program, os.path.abspath(args.log), args.extra)
    with open(args.log) as f:
        lines = f.read().split("\n")
    out, i = [], 0
    for line in lines:
        m = EVENT.match(line)
        if m:
            if i >= len(pairs):
                sys.exit(f"{args.log}: the run played only {len(pairs)} events")
            old, new = pairs[i]
            if old != int(m.group(2)):
                sys.exit(f"{args.log}: event {i + 1} is at frame {m.group(2)}, the run says {old}")
            line = f"{m.group(1)}{new}{m.group(3)}"
            i += 1
        out.append(line)
    with open(args.log, "w") as f:
        f.write("\n".join(out))
    for frame in [int(v) for v in args.map.split(",") if v]:
        shift = 0
        for old, new in pairs:
            if old <= frame:
                shift = new - old
        print(f"{frame} -> {frame + shift}")
    if pairs:
        print(f"last event {pairs[-1][0]} -> {pairs[-1][1]}")


if __name__ == "__main__":
    main()
