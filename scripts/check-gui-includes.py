#!/usr/bin/env python3
"""Checks the include graph of src/gui and how windows use each other.

- The folders of src/gui include each other without a cycle: they are layers
  (app above manager above checkup and loader, the toolkit at the bottom).
- No file reaches into another window's controls: a window that includes
  another window's header may load it, show it and call its intent methods,
  never touch the controls it declares.

Usage: check-gui-includes.py [src/gui folder]; exits 1 with the findings.
"""

import pathlib
import re
import sys

INCLUDE = re.compile(r'#include\s+"gui/(\w+)/(\w+)\.h"')
# A public control of a window: "    QLabel* lblRouteName;" and the like.
CONTROL = re.compile(r"^\s+[\w:<>]+\*\s+(\w+);")
ACCESS = re.compile(r"(\b\w+\b|\))\s*(?:->|\.)\s*(\w+)\b|&(frm\w+)::(\w+)\b")


def sources(gui):
    return sorted(p for p in gui.rglob("*") if p.suffix in (".h", ".cpp"))


def folder_of(gui, path):
    return path.relative_to(gui).parts[0]


def public_controls(header):
    """The controls a window's header declares in its public section."""
    controls = set()
    public = False
    for line in header.read_text(encoding="utf-8").splitlines():
        stripped = line.strip()
        if stripped.startswith("class ") and "public Form" in stripped:
            public = False
        if stripped in ("public:", "public slots:"):
            public = True
        elif stripped in ("protected:", "private:", "signals:", "private slots:"):
            public = False
        elif public:
            match = CONTROL.match(line)
            if match:
                controls.add(match.group(1))
    return controls


def find_cycle(edges):
    """A cycle of the folder graph as a list of folders, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for target in sorted(edges.get(node, ())):
            if state.get(target) == "open":
                return stack[stack.index(target):] + [target]
            if target not in state:
                found = visit(target)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    gui = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src/gui").resolve()
    problems = []

    edges = {}
    windows = {}
    for path in sources(gui):
        if path.suffix == ".h" and path.stem.startswith("frm"):
            windows[path.stem] = public_controls(path)
        for match in INCLUDE.finditer(path.read_text(encoding="utf-8")):
            source, target = folder_of(gui, path), match.group(1)
            if source != target:
                edges.setdefault(source, set()).add(target)

    cycle = find_cycle(edges)
    if cycle:
        problems.append("the folders of src/gui include each other in a cycle: " + " -> ".join(cycle))

    for path in sources(gui):
        text = path.read_text(encoding="utf-8")
        others = {m.group(2) for m in INCLUDE.finditer(text)} & set(windows)
        others.discard(path.stem)
        foreign = {}
        for window in sorted(others):
            for control in windows[window]:
                foreign.setdefault(control, []).append(window)
        for number, line in enumerate(text.splitlines(), start=1):
            code = line.split("//", 1)[0]
            for match in ACCESS.finditer(code):
                owner, member, window, pointed = match.groups()
                if window:
                    if window in others and pointed in windows[window]:
                        problems.append(f"{path.relative_to(gui)}:{number}: names {window}'s control {pointed}")
                    continue
                if owner == "this" or member not in foreign:
                    continue
                problems.append(f"{path.relative_to(gui)}:{number}: touches the control {member} of "
                                + " or ".join(foreign[member]))

    for problem in problems:
        print(problem)
    if not problems:
        layers = " ".join(f"{source}->{','.join(sorted(targets))}" for source, targets in sorted(edges.items()))
        print("src/gui: no folder cycle, no window touches another's controls (" + layers + ")")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
