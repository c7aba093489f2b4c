#!/usr/bin/env python3
"""Fails when an #include runs against the layer order or folders include each other in a circle.

The order is the one docs/engine.md describes: app -> scenes -> game -> services -> engine, the
server on the base library only, and inside engine/, game/ and server/ the folder levels of LEVELS
below. Includes are read as written (paths from the repository root, or next to the including
file). Run from anywhere; exits 1 with one line per fault.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCES = ("app", "scenes", "game", "services", "engine", "server")
EXTENSIONS = (".h", ".hpp", ".cpp", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

# The base library: what the client engine and the server share.
BASE = {"engine/log", "engine/json", "engine/text", "engine/crypto"}

# Which top-level layers a layer may include (besides itself).
LAYERS = {
    "app": {"scenes", "game", "services", "engine", "server"},
    "scenes": {"game", "services", "engine"},
    "game": {"services", "engine"},
    "services": {"engine"},
    "engine": set(),
    "server": set(),  # plus BASE, see below
}

# Folder levels inside a layer, bottom up. A folder includes folders of lower levels only;
# the folders of a level marked peers may also include each other, as long as no circle forms.
# "" is the layer's own root folder.
LEVELS = {
    "engine": [
        (["log"], False),
        (["json", "text", "crypto"], False),
        (["core"], False),
        (["gfx", "tween", "audio"], False),
        (["ui", "render", "net", "video"], False),
        (["platform"], False),
    ],
    "server": [
        (["store"], False),
        (["http"], False),
        (["content", "simulator"], False),
        (["core"], False),
        (["questions"], False),
        (["game", "accounts", "identity", "database", "admin"], True),
        ([""], False),
    ],
    "game": [
        (["core"], False),
        (["widgets"], False),
        (["ui"], False),
        (["*"], True),  # every subsystem folder
    ],
}


def sources():
    for top in SOURCES:
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for name in sorted(files):
                if name.endswith(EXTENSIONS):
                    yield os.path.relpath(os.path.join(folder, name), ROOT).replace(os.sep, "/")


def includes(path):
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            beside = os.path.normpath(os.path.join(os.path.dirname(path), target)).replace(os.sep, "/")
            if os.path.isfile(os.path.join(ROOT, beside)):
                yield number, beside
            elif os.path.isfile(os.path.join(ROOT, target)):
                yield number, target
            # anything else is an outside library's header


def top_folder(path):
    parts = path.split("/")
    return parts[0], (parts[1] if len(parts) > 2 else "")


def level_of(layer, folder):
    """(level index, peers) of a folder of a layer, or None when the table does not place it."""
    table = LEVELS.get(layer)
    if table is None:
        return None
    for index, (names, peers) in enumerate(table):
        if folder in names or ("*" in names and folder != ""):
            return index, peers
    return None


def check_include(source, target):
    """The reason this include breaks the order, or None."""
    layer, folder = top_folder(source)
    to_layer, to_folder = top_folder(target)
    if source.startswith("app/server/") and to_layer != "server" and f"{to_layer}/{to_folder}" not in BASE:
        return "trivia-server reaches only server/ and the base library"
    if layer != to_layer:
        if layer == "server" and f"{to_layer}/{to_folder}" in BASE:
            return None
        if to_layer not in LAYERS.get(layer, set()):
            return f"{layer}/ may not include {to_layer}/"
        return None
    if folder == to_folder or layer not in LEVELS:
        return None
    here, there = level_of(layer, folder), level_of(layer, to_folder)
    for name, place in ((folder, here), (to_folder, there)):
        if place is None:
            return f"{layer}/{name or '(root)'} has no level in scripts/check-layers.py (see docs/layout.md)"
    if there[0] < here[0] or (there[0] == here[0] and here[1]):
        return None
    return f"{layer}/{folder or '(root)'} may only include folders below it in {layer}/"


def cycles(edges):
    """Strongly connected groups of more than one folder (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(edges.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                group.append(top)
                if top == node:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    sys.setrecursionlimit(10000)
    for node in sorted(edges):
        if node not in index:
            visit(node)
    return found


def main():
    faults = []
    edges, examples = {}, {}
    for source in sources():
        for number, target in includes(source):
            reason = check_include(source, target)
            if reason:
                faults.append(f"{source}:{number}: includes {target}: {reason}")
            a, b = os.path.dirname(source), os.path.dirname(target)
            if a != b:
                edges.setdefault(a, set()).add(b)
                examples.setdefault((a, b), f"{source}:{number} -> {target}")
    for group in cycles(edges):
        links = [examples[(a, b)] for a in group for b in group if (a, b) in examples]
        faults.append("folders include each other in a circle: " + ", ".join(group) + "\n    " +
                      "\n    ".join(links))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layering fault(s); the order is in docs/layout.md")
        return 1
    print("layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
