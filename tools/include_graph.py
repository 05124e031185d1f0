#!/usr/bin/env python3
"""The include graph of the game's folders and of the engine's layers.

Reads every #include "..." of the code folders and prints the arrows between folders, the
arrows that run upward against the folder order (a lower folder including a higher one), and
the circles that cross folders: strongly connected components of the folder graph and of the
file graph that hold more than one folder. The engine's subfolders count as folders of their
own, in the engine's layer order (ENGINE_ORDER), so an upward include or a circle inside the
engine fails as one between game folders does.

  tools/include_graph.py [--root DIR] [--check] [--files] [--quiet] [--known FILE]

--check exits with status 1 when there is an upward arrow or a circle across folders.
--files also lists, for each upward arrow, the include lines behind it.
--quiet prints nothing while the graph keeps the order, and else only what breaks it, with
its include lines (the build runs the check so, before it compiles a folder's sources).
--known names a file of upward includes still to be taken out, one "file -> included" a line
(# starts a comment): --check then leaves them out of the graph, and fails on any other
upward include, on a circle that remains without them, and on a listed include that is gone
(so the list only shrinks).
"""

import argparse
import os
import re
import sys
from collections import defaultdict

# Lowest first. A folder may include itself and any folder before it, never one after it; the
# design notes (docs/DESIGN.md) say why each folder sits where it does.
FOLDER_ORDER = [
    "engine",  # stands for its layers below
    "host",
    "foundation",
    "gamedata",
    "platform",
    "compliance",
    "ui",
    "scenes",
    "puzzles",
    "phone",
    "menus",
    "game",
    "app",
]

# The engine's layers, lowest first (engine/README.md says what each holds). Files at the
# engine's top (the umbrella header engine/engine.h) sit above every layer.
ENGINE_ORDER = [
    "core",
    "web",
    "templates",
    "media",
    "assets",
    "ui",
    "tween",
    "desktop",
]
ENGINE_TOP = "engine"

# Every room of the graph, lowest first: the engine's layers, then the game's folders.
ROOMS = ["engine/" + layer for layer in ENGINE_ORDER] + [ENGINE_TOP] + FOLDER_ORDER[1:]

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
# Both forms: an include in angle brackets that names a file of the tree finds it through the
# same include path as one in quotes.
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def source_files(root):
    for folder in FOLDER_ORDER:
        top = os.path.join(root, folder)
        if not os.path.isdir(top):
            continue
        for here, dirs, names in os.walk(top):
            dirs.sort()
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(here, name), root).replace(os.sep, "/")


def resolve(root, including, target, quoted=True):
    """The file an include names, relative to the root: beside the including file first (for
    the quoted form), as the compiler looks, then from the root (the include path of every
    target)."""
    if quoted:
        beside = os.path.normpath(os.path.join(os.path.dirname(including), target)).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, beside)):
            return beside
    from_root = os.path.normpath(target).replace(os.sep, "/")
    if os.path.isfile(os.path.join(root, from_root)):
        return from_root
    return None


def folder_of(path):
    """The room a file belongs to: its top folder, or its layer inside the engine."""
    parts = path.split("/")
    if parts[0] not in FOLDER_ORDER:
        return None
    if parts[0] == "engine" and len(parts) > 2:
        return "engine/" + parts[1] if parts[1] in ENGINE_ORDER else None
    return parts[0]


def unit_of(path):
    return os.path.splitext(path)[0]


def read_known(path):
    known = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            src, _, dst = line.partition("->")
            known.add((src.strip(), dst.strip()))
    return known


def read_graph(root):
    """file -> [(included file, line number)] for includes that land in a known folder."""
    edges = {}
    for path in source_files(root):
        found = []
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                quoted = m.group(1) is not None
                target = resolve(root, path, m.group(1) if quoted else m.group(2), quoted)
                if target and folder_of(target):
                    found.append((target, number))
        edges[path] = found
    return edges


def strongly_connected(nodes, succ):
    """Tarjan's components, iteratively (the file graph is deep enough to matter)."""
    index, low, on_stack, stack, comps = {}, {}, set(), [], []
    counter = 0
    for start in nodes:
        if start in index:
            continue
        work = [(start, iter(succ.get(start, ())))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, it = work[-1]
            advanced = False
            for nxt in it:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter
                    counter += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(succ.get(nxt, ()))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                comp = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    comp.append(member)
                    if member == node:
                        break
                comps.append(sorted(comp))
    return comps


def analyse(root, known=frozenset()):
    edges = read_graph(root)
    edges = {p: [(t, n) for t, n in ts if (p, t) not in known] for p, ts in edges.items()}
    rank = {name: i for i, name in enumerate(ROOMS)}
    folder_arrows = defaultdict(list)  # (from, to) -> [(file, line, included)]
    for path, targets in edges.items():
        src = folder_of(path)
        for target, line in targets:
            dst = folder_of(target)
            if dst != src:
                folder_arrows[(src, dst)].append((path, line, target))
    upward = {pair: uses for pair, uses in folder_arrows.items() if rank[pair[0]] < rank[pair[1]]}

    folders = [f for f in ROOMS if any(folder_of(p) == f for p in edges)]
    folder_succ = defaultdict(set)
    for a, b in folder_arrows:
        folder_succ[a].add(b)
    folder_circles = [c for c in strongly_connected(folders, folder_succ) if len(c) > 1]

    # A header and its source are one unit: a source that includes a higher header closes a
    # circle with the higher unit that includes this one's header.
    file_succ = defaultdict(set)
    for path, targets in edges.items():
        for target, _ in targets:
            if unit_of(target) != unit_of(path):
                file_succ[unit_of(path)].add(unit_of(target))
    file_circles = []
    units = sorted({unit_of(p) for p in edges})
    for comp in strongly_connected(units, {u: sorted(s) for u, s in file_succ.items()}):
        spanned = sorted({folder_of(p) for p in comp}, key=rank.get)
        if len(spanned) > 1:
            file_circles.append((comp, spanned))
    return edges, folder_arrows, upward, folder_circles, file_circles


def print_breaks(upward, folder_circles, file_circles, stale, rank):
    """What breaks the folder order, each with the lines behind it, on the error stream."""
    out = sys.stderr
    for (a, b), uses in sorted(upward.items(), key=lambda kv: (rank[kv[0][0]], rank[kv[0][1]])):
        print("%s includes %s, above it in the folders' order (%s):" % (a, b, " < ".join(ROOMS)), file=out)
        for path, line, target in uses:
            print("  %s:%d includes %s" % (path, line, target), file=out)
    for comp in folder_circles:
        print("A circle of folders: " + ", ".join(sorted(comp, key=rank.get)), file=out)
    for comp, spanned in file_circles:
        print("A circle of files across %s:" % ", ".join(spanned), file=out)
        for path in comp:
            print("  " + path, file=out)
    for src, dst in stale:
        print("A known upward include is gone, take it off the list: %s -> %s" % (src, dst), file=out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                        help="the source tree (default: this tool's checkout)")
    parser.add_argument("--check", action="store_true",
                        help="exit 1 on an upward arrow or a circle across folders")
    parser.add_argument("--files", action="store_true",
                        help="list the include lines behind each upward arrow")
    parser.add_argument("--quiet", action="store_true",
                        help="print only what breaks the order, with its include lines")
    parser.add_argument("--known", help="upward includes still to be taken out (see above)")
    args = parser.parse_args()

    known = read_known(args.known) if args.known else set()
    stale = sorted(k for k in known if k not in
                   {(p, t) for p, ts in read_graph(args.root).items() for t, _ in ts})
    edges, arrows, upward, folder_circles, file_circles = analyse(args.root, known)
    rank = {name: i for i, name in enumerate(ROOMS)}
    broken = bool(upward or folder_circles or file_circles or stale)
    if args.quiet:
        if broken:
            print_breaks(upward, folder_circles, file_circles, stale, rank)
        return 1 if args.check and broken else 0

    print("Folder order, lowest first: " + " < ".join(ROOMS))
    print("%d files, %d includes within the folders" % (len(edges), sum(len(t) for t in edges.values())))
    print()
    print("Arrows between folders (includes):")
    for (a, b), uses in sorted(arrows.items(), key=lambda kv: (rank[kv[0][0]], rank[kv[0][1]])):
        mark = "  UPWARD" if (a, b) in upward else ""
        print("  %-16s -> %-16s %4d%s" % (a, b, len(uses), mark))
    print()
    print("Upward arrows: %d folder pairs, %d includes" % (len(upward), sum(len(u) for u in upward.values())))
    for (a, b), uses in sorted(upward.items(), key=lambda kv: (rank[kv[0][0]], rank[kv[0][1]])):
        print("  %s -> %s (%d)" % (a, b, len(uses)))
        if args.files:
            for path, line, target in uses:
                print("      %s:%d includes %s" % (path, line, target))
    print()
    print("Circles of folders: %d" % len(folder_circles))
    for comp in folder_circles:
        print("  " + ", ".join(sorted(comp, key=rank.get)))
    print("Circles of files across folders (a header and its source as one): %d" % len(file_circles))
    for comp, spanned in file_circles:
        print("  %d units across %d folders (%s)" % (len(comp), len(spanned), ", ".join(spanned)))
        if args.files:
            for path in comp:
                print("      " + path)

    if known:
        print()
        print("Known upward includes left out: %d" % len(known))
        for src, dst in stale:
            print("  gone, take it off the list: %s -> %s" % (src, dst))

    if args.check and broken:
        print()
        print("The include graph breaks the folder order (see above).", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
