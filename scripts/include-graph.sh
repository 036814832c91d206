#!/usr/bin/env bash
# Prints the include graph of the platform backends from their #include "..."
# lines, and every circle in it.
#
#   scripts/include-graph.sh [DIR...]      (default: platform)
#   scripts/include-graph.sh --objects BUILD_DIR/platform
#
# A unit is a header with its source (x.h and x.cpp are one node, as one
# calls into the other's definitions), named by its path from the repository
# root without the extension. Each line "a -> b" says that a file of unit a
# includes a header of unit b. Then each circle: units that reach each other
# through includes, so none of them can be built, read or replaced alone.
# Exits 1 when there is a circle.
#
# With --objects the same is drawn from what the compiled files call: an
# object file's undefined symbols against the symbols the others define
# (nm), which also shows a call through a declaration in a third header.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- platform
python3 - "$@" <<'PY'
import os, re, subprocess, sys

include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
files = []
for top in sys.argv[1:]:
    for root, _, names in os.walk(top):
        files += [os.path.join(root, n) for n in names if n.endswith(('.h', '.cpp'))]

def unit(path):
    return os.path.splitext(os.path.normpath(path))[0]

edges = {}
objects = sys.argv[1] == '--objects'
if objects:
    found = []
    for top in sys.argv[2:]:
        for root, _, names in os.walk(top):
            found += [os.path.join(root, n) for n in names if n.endswith(('.o', '.obj'))]
    files = []
    def name(o):  # build/.../CMakeFiles/t.dir/lines/tty/tty_line.cpp.o -> lines/tty/tty_line
        o = re.sub(r'^.*?\.dir/', '', o)
        root = os.getcwd().lstrip('/') + '/'  # a source outside its project is named by its full path
        o = o[len(root):] if o.startswith(root) else o
        return re.sub(r'\.(cpp|S)\.o(bj)?$', '', o)
    defined, undefined = {}, {}
    for o in sorted(found):
        n = name(o)
        out = subprocess.run(['nm', '-C', o], capture_output=True, text=True).stdout
        for line in out.splitlines():
            kind, symbol = line[17:18], line[19:]
            if kind == 'U':
                undefined.setdefault(n, set()).add(symbol)
            elif kind in ('T', 'D', 'B', 'R'):
                defined.setdefault(symbol, n)
        edges.setdefault(n, set())
    for n, syms in undefined.items():
        for s in syms:
            if s in defined and defined[s] != n:
                edges[n].add(defined[s])
for f in sorted(files):
    a = unit(f)
    edges.setdefault(a, set())
    for line in open(f, encoding='utf-8', errors='replace'):
        m = include.match(line)
        if not m:
            continue
        target = m.group(1)
        for candidate in (target, os.path.join(os.path.dirname(f), target)):
            if os.path.isfile(candidate):
                b = unit(candidate)
                if b != a:
                    edges[a].add(b)
                break

for a in sorted(edges):
    for b in sorted(edges[a]):
        print(f"{a} -> {b}")

# Tarjan's strongly connected components: each with more than one unit is a circle.
index, low, stack, on, circles = {}, {}, [], set(), []
sys.setrecursionlimit(10000)
def visit(v):
    index[v] = low[v] = len(index)
    stack.append(v); on.add(v)
    for w in edges.get(v, ()):
        if w not in index:
            visit(w); low[v] = min(low[v], low[w])
        elif w in on:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        scc = []
        while True:
            w = stack.pop(); on.discard(w); scc.append(w)
            if w == v:
                break
        if len(scc) > 1:
            circles.append(sorted(scc))
for v in sorted(edges):
    if v not in index:
        visit(v)

units = len(edges)
count = sum(len(e) for e in edges.values())
print(f"# {units} units, {count} edges, {len(circles)} circle(s)")
for c in circles:
    print("circle: " + " ".join(c))
sys.exit(1 if circles else 0)
PY
