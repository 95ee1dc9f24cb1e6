#!/usr/bin/env python3
"""Checks every #include under engine/ against the engine's layers.

Each folder belongs to one layer and may include its own layer and the
layers listed for it below. A new upward include, or one backend including
another, fails with the file, the line and the edge it would add.

    check_layers.py ROOT             check the tree at ROOT
    check_layers.py ROOT --self-test also prove a planted upward include fails
"""
import os
import re
import sys

# Bottom up. A layer may include itself and what it lists.
LAYERS = {
    # Value types: vectors, boxes, colours, key codes, the input event,
    # window geometry and options.
    "types": [],
    # Time, files, signals, asset paths: the POSIX services.
    "system": ["types"],
    # Managers, the log, the loop, events, random.
    "core": ["types", "system"],
    # The seams: what a backend is and how one is chosen.
    # Field of view, paths, noise, map generation: values and Random only.
    "toolkit": ["types", "system", "core"],
    "seam": ["types", "system", "core"],
    # Objects, the display and input managers, sprites, sounds: one layer,
    # since an object carries its animation and the display reads the
    # world's view.
    # Frames as pixels without a window: PNG files, glyph bitmaps, the
    # software compositor.
    "pixels": ["types", "system", "core", "seam"],
    "scene": ["types", "system", "core", "seam", "pixels"],
    "replay": ["types", "system", "core", "seam", "pixels", "scene"],
    "testing": ["types", "system", "core", "seam", "pixels", "scene", "replay"],
    # Backends sit on top and never include one another, but for the
    # window's use of the SFML helpers.
    "sfml": ["types", "system", "core", "seam", "scene"],
    "window": ["types", "system", "core", "seam", "pixels", "scene", "sfml"],
    "terminal": ["types", "system", "core", "seam", "scene"],
    "web": ["types", "system", "core", "seam", "pixels", "scene"],
}

FOLDERS = {
    "engine/types": "types",
    "engine/platform/system": "system",
    "engine/core": "core",
    "engine/toolkit": "toolkit",
    "engine/platform": "seam",
    "engine/platform/pixels": "pixels",
    "engine/world": "scene",
    "engine/display": "scene",
    "engine/resources": "scene",
    "engine/replay": "replay",
    "engine/testing": "testing",
    "engine/platform/sfml": "sfml",
    "engine/platform/window": "window",
    "engine/platform/terminal": "terminal",
    "engine/platform/web": "web",
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"(engine/[^"]+)"')


def layer_of(path):
    folder = os.path.dirname(path)
    return FOLDERS.get(folder)


def violations(sources):
    """sources: iterable of (path relative to the root, text)."""
    found = []
    for path, text in sources:
        layer = layer_of(path)
        if layer is None:
            found.append(f"{path}: its folder is in no layer; add it to {__file__}")
            continue
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            target_layer = layer_of(target)
            if target_layer is None:
                # Generated headers (the version) sit with the core.
                if target == "engine/core/Version.h":
                    continue
                found.append(f"{path}:{number}: includes {target}, whose folder is in no layer")
            elif target_layer != layer and target_layer not in LAYERS[layer]:
                found.append(f"{path}:{number}: {layer} -> {target_layer} ({target}) "
                             f"is not an edge of the layers")
    return found


def read_tree(root):
    for folder, _, files in os.walk(os.path.join(root, "engine")):
        for name in sorted(files):
            if name.endswith((".h", ".cpp", ".h.in")):
                full = os.path.join(folder, name)
                with open(full, encoding="utf-8") as f:
                    yield os.path.relpath(full, root), f.read()


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    root = argv[1]
    sources = list(read_tree(root))
    if not sources:
        print(f"no sources under {root}/engine")
        return 2
    found = violations(sources)
    for line in found:
        print(line)
    if "--self-test" in argv:
        planted = ("engine/core/Planted.cpp", '#include "engine/display/DisplayManager.h"\n')
        crossed = ("engine/platform/terminal/Planted.cpp",
                   '#include "engine/platform/window/CellBatch.h"\n')
        # Only examples, games, tests and benches use the toolkit.
        toolkit = ("engine/core/PlantedToolkit.cpp", '#include "engine/toolkit/Grid.h"\n')
        caught = violations(sources + [planted, crossed, toolkit])
        if len(caught) != len(found) + 3:
            print("self-test: a planted upward, cross-backend or toolkit include was not caught")
            return 1
        print("self-test: planted includes caught:")
        for line in caught[len(found):]:
            print("  " + line)
    if found:
        print(f"{len(found)} include(s) against the layers")
        return 1
    print(f"{len(sources)} files keep to the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
