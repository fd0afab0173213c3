#!/usr/bin/env python3
"""Fails when code outside platform/ and tests/ reaches the machine directly.

Game code goes through our Win32-, Direct3D-, DirectSound- and DirectInput-shaped layer
in platform/. This scans every C/C++ source elsewhere for the headers of SDL, OpenGL,
OpenAL, FreeType, fontconfig, Assimp, curl, iconv and POSIX, and for calls of the C
library's file, clock, environment and process functions, and names each file and line.
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
SKIP_TOP = {"platform", "tests", ".git", "build", "scripts"}
SOURCE_EXT = (".h", ".hpp", ".hh", ".c", ".cc", ".cpp", ".cxx", ".inl")

HEADERS = re.compile(
    r'#\s*include\s*[<"]('
    r"SDL[^>\"]*|GL/[^>\"]*|GLES[^>\"]*|epoxy/[^>\"]*|EGL/[^>\"]*|AL/[^>\"]*|curl/[^>\"]*|"
    r"iconv\.h|ft2build\.h|freetype/[^>\"]*|fontconfig/[^>\"]*|assimp/[^>\"]*|"
    r"unistd\.h|fcntl\.h|dirent\.h|sys/[^>\"]*|windows\.h|dlfcn\.h|ctime|time\.h"
    r')[>"]'
)
# POSIX calls need POSIX headers, which the header check catches; these come with the
# standard C++ headers, so their calls are looked for too.
ALWAYS = (
    "fopen|freopen|fdopen|tmpfile|tmpnam|getenv|secure_getenv|setenv|putenv|unsetenv|"
    "popen|gettimeofday|clock_gettime|localtime|gmtime|mktime"
)
# Names that members often share: only the qualified or plainly C forms.
QUALIFIED = "time|system|open|stat|rename"
CALL = re.compile(
    r"(?:^|[(,=!{};&|+\-*/?]\s*|\breturn\s+|^\s+)(?:std::|::)?(" + ALWAYS + r")\s*\("
    r"|(?:std::|(?<![\w:>])::)(" + QUALIFIED + r")\s*\("
    r"|(?<![\w.:>])(time)\s*\(\s*(?:nullptr|NULL|0|&)"
)
STRING = re.compile(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'')


def code_lines(text):
    """Yields (number, code) with string literals and comments removed."""
    in_block = False
    for number, line in enumerate(text.splitlines(), 1):
        line = STRING.sub('""', line)
        out = ""
        i = 0
        while i < len(line):
            if in_block:
                end = line.find("*/", i)
                if end < 0:
                    i = len(line)
                else:
                    in_block = False
                    i = end + 2
                continue
            if line.startswith("//", i):
                break
            if line.startswith("/*", i):
                in_block = True
                i += 2
                continue
            out += line[i]
            i += 1
        yield number, out


def scan(path, rel, problems):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    raw = text.splitlines()
    for number, code in code_lines(text):
        original = raw[number - 1] if number - 1 < len(raw) else ""
        m = HEADERS.search(original) if original.lstrip().startswith("#") else None
        if m:
            problems.append(f"{rel}:{number}: includes <{m.group(1)}> outside platform/")
            continue
        c = CALL.search(code)
        if c:
            name = next(g for g in c.groups() if g)
            problems.append(f"{rel}:{number}: calls {name}() outside platform/")


def main():
    problems = []
    for top in sorted(os.listdir(ROOT)):
        if top in SKIP_TOP or top.startswith("build") or not os.path.isdir(os.path.join(ROOT, top)):
            continue
        for folder, dirs, files in os.walk(os.path.join(ROOT, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_EXT):
                    path = os.path.join(folder, name)
                    scan(path, os.path.relpath(path, ROOT), problems)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} place(s) reach the system directly; go through platform/ instead.")
        return 1
    print("platform boundary: no direct system calls outside platform/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
