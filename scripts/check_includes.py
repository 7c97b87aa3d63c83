#!/usr/bin/env python3
"""Checks that every include arrow of the source tree points down.

The rooms and what each may include:
  shell -> engine -> base
  shell -> desktop -> config -> base   (page sits beside desktop, icons below config)
Inside base, platform/ is the floor: it includes nothing of base but itself and result.h.
"murv/..." is the build's generated configuration header, below everything.

Usage: check_includes.py <source root>. Prints each upward arrow and exits 1 when there is one.
"""

import pathlib
import re
import sys

ALLOWED = {
    "base": {"base", "murv"},
    "engine": {"engine", "base", "murv"},
    "icons": {"icons", "base", "murv"},
    "config": {"config", "icons", "base", "murv"},
    "page": {"page", "config", "base", "murv"},
    "desktop": {"desktop", "config", "base", "murv"},
    "shell": {"shell", "engine", "desktop", "page", "config", "icons", "base", "murv"},
    "tools": {"tools"},
}
PLATFORM = "base/platform/"
PLATFORM_MAY_INCLUDE = ("base/platform/", "base/result.h", "murv/")
# The rooms that must hold sources: a wrong root or a renamed room must not pass as "no arrows".
REQUIRED_ROOMS = ("base", "engine", "config", "desktop")

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = {".h", ".cc"}


def upward_arrows(root: pathlib.Path) -> tuple[list[str], dict[str, int]]:
    problems = []
    counts = {room: 0 for room in ALLOWED}
    for room, allowed in ALLOWED.items():
        folder = root / room
        if not folder.is_dir():
            continue
        for path in sorted(folder.rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            counts[room] += 1
            source = path.relative_to(root).as_posix()
            text = path.read_text(encoding="utf-8", errors="replace")
            for target in INCLUDE.findall(text):
                target_room = target.split("/", 1)[0]
                if "/" not in target:
                    continue  # a file beside it, such as a generated one
                if target_room not in allowed:
                    problems.append(f"{source} includes {target}: {room}/ may not include {target_room}/")
                elif source.startswith(PLATFORM) and not target.startswith(PLATFORM_MAY_INCLUDE):
                    problems.append(f"{source} includes {target}: base/platform/ is below the rest of base/")
    return problems, counts


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[1])
    problems, counts = upward_arrows(root)
    for room in REQUIRED_ROOMS:
        if counts[room] == 0:
            problems.append(f"{room}/ holds no sources under {root}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
