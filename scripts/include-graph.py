#!/usr/bin/env python3
# Which files of the program need each other: the "..." includes of every layer's sources and
# headers, a source and its header folded into one file stem (store/RowCodec for RowCodec.h and
# RowCodec.cpp). Prints every pair of stems that include each other, then every set of three or
# more that reach each other through their includes.
#   scripts/include-graph.py [source root]
import os
import re
import sys

UNLAYERED = {"tests", "bench", "fuzz", "cmake", "docs", "help", "scripts"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def stem_edges(root):
    edges = {}
    for folder, subfolders, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        top = relative.split("/")[0]
        if relative != "." and (top in UNLAYERED or top.startswith((".", "build"))):
            subfolders[:] = []
            continue
        for name in files:
            if not name.endswith((".cpp", ".h")):
                continue
            stem = os.path.splitext(os.path.normpath(os.path.join(relative, name)))[0]
            targets = edges.setdefault(stem, set())
            with open(os.path.join(folder, name), errors="replace") as source:
                for line in source:
                    if match := INCLUDE.match(line):
                        target = os.path.splitext(match.group(1))[0]
                        if target != stem:
                            targets.add(target)
    return edges


def cycles(edges):
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in edges.get(node, ()):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 2:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for node in sorted(edges):
        if node not in index:
            visit(node)
    return found


def main():
    edges = stem_edges(sys.argv[1] if len(sys.argv) > 1 else ".")
    pairs = sorted({tuple(sorted((a, b))) for a in edges for b in edges[a] if a in edges.get(b, ())})
    for a, b in pairs:
        print(f"{a} <-> {b}")
    for component in cycles(edges):
        print("reach each other: " + ", ".join(component))
    print(f"{len(pairs)} pairs of files that include each other")


main()
