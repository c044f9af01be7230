#!/usr/bin/env python3
"""Fails on every #include "..." under a source tree that reaches a layer it may not use.

Usage: check_layers.py LAYER_TABLE SOURCE_ROOT

LAYER_TABLE is the table the build writes from its layer declarations, one line per layer,
"name: layers it may include". A file's layer is the first folder under SOURCE_ROOT; a file may
include its own layer and the layers its line names. A folder under SOURCE_ROOT that is not in
the table fails too, so a new folder must be given its place. Each failure is one line on stdout;
the exit status is 0 when there is none, 1 when there are failures, 2 when the check cannot run.
"""

import re
import sys
from pathlib import Path

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class CheckError(Exception):
    pass


def read_layer_table(path):
    """Returns {layer: set of layers it may include}, in the order the table declares them."""
    allowed = {}
    for number, line in enumerate(Path(path).read_text().splitlines(), start=1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        name, colon, below = line.partition(":")
        name = name.strip()
        if not colon or not name:
            raise CheckError(f"{path}:{number}: expected 'layer: layers below'")
        for dependency in below.split():
            if dependency not in allowed:
                raise CheckError(f"{path}:{number}: {name} uses {dependency}, not declared above it")
        allowed[name] = set(below.split())
    if not allowed:
        raise CheckError(f"{path}: no layers")
    return allowed


def layer_of(path, root):
    """The first folder of `path` under `root`, or None for a path outside it or directly in it."""
    try:
        parts = path.relative_to(root).parts
    except ValueError:
        return None
    return parts[0] if len(parts) > 1 else None


def resolve(included, including_file, root):
    """Where the compiler finds a quoted include: beside the including file, else from the root."""
    beside = (including_file.parent / included).resolve()
    if beside.is_file():
        return beside
    return (root / included).resolve()


def source_files(root):
    return sorted(p for p in root.rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES)


def check(allowed, root):
    """Returns the failures under `root` as lines, and the number of includes checked."""
    failures = []
    for entry in sorted(root.iterdir()):
        if entry.is_dir() and entry.name not in allowed:
            failures.append(f"{shown(entry, root)}: folder is not a layer")
    files = source_files(root)
    if not files:
        raise CheckError(f"{root}: no source files")
    checked = 0
    for path in files:
        source_layer = layer_of(path, root)
        if source_layer is None:
            failures.append(f"{shown(path, root)}: file outside every layer")
            continue
        if source_layer not in allowed:
            continue  # reported with its folder
        text = path.read_text(encoding="latin-1")
        for number, line in enumerate(text.splitlines(), start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            checked += 1
            target_layer = layer_of(resolve(match.group(1), path, root), root)
            if target_layer is None or target_layer not in allowed:
                continue  # a generated or outside header, or an unknown folder reported above
            if target_layer != source_layer and target_layer not in allowed[source_layer]:
                failures.append(
                    f"{shown(path, root)}:{number}: {source_layer} -> {target_layer} ({match.group(1)})")
    return failures, checked


def shown(path, root):
    """`path` as the reader knows it: from the source root's own name, e.g. src/core/Text.h."""
    return str(path.relative_to(root.parent))


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = Path(argv[2]).resolve()
    try:
        if not root.is_dir():
            raise CheckError(f"{root}: not a folder")
        failures, checked = check(read_layer_table(argv[1]), root)
    except CheckError as error:
        print(f"check_layers: {error}", file=sys.stderr)
        return 2
    for failure in failures:
        print(failure)
    print(f"check_layers: {checked} includes checked, {len(failures)} failures", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
