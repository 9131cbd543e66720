#!/usr/bin/env python3
"""Prints the accessibility tree of one application on the AT-SPI bus, a node a line:
role, name and (for text nodes) the first characters of the text, tab-separated."""
import sys

import pyatspi


def walk(node, depth, out):
    if node is None or depth > 60:
        return
    try:
        role = node.getRoleName()
        name = node.name or ''
        count = node.childCount
    except Exception:
        return
    text = ''
    try:
        part = node.queryText()
        text = part.getText(0, min(part.characterCount, 200))
    except Exception:
        pass
    out.append('\t'.join(v.replace('\n', ' ').replace('\t', ' ') for v in (role, name, text)))
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        walk(child, depth + 1, out)


def main():
    wanted = sys.argv[1]
    lines = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == wanted:
            walk(app, 0, lines)
    print('\n'.join(lines))


if __name__ == '__main__':
    main()
