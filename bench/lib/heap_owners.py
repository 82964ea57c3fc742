#!/usr/bin/env python3
"""Who holds the heap: the memory still allocated when a heaptrack run ended,
by the part of the program that allocated it.

Usage: heaptrack_print --flamegraph-cost-type leaked -F STACKS FILE.zst
       heap_owners.py STACKS

STACKS holds one "frame;frame;...;frame bytes" line per call stack, from
the outermost frame in. Each stack goes to the first owner below that one of
its frames names; the order puts the specific before the general.
"""
import collections
import sys

OWNERS = [
    ("QML type data (the loader thread's arena)", ("QQmlTypeLoader", "QQmlThread")),
    ("images and icons", ("QImage", "QPixmap", "QIcon", "Svg")),
    ("fonts and glyphs", ("QFont", "FT_", "Fc", "harfbuzz", "hb_")),
    ("scene graph and rendering", ("QSG", "QBackingStore", "QPainter")),
    ("SQLite", ("sqlite3",)),
    ("network and TLS", ("QNetwork", "QSsl", "ssl", "crypto")),
    ("D-Bus and the Secret Service", ("dbus", "DBus", "secret_")),
    ("X connection", ("xcb", "QXcb")),
    ("QML objects: the screens' item trees and bindings", ("QQmlObjectCreator", "QQmlComponent", "QQmlIncubator")),
    ("QML JavaScript engine", ("QV4::", "QQmlEngine")),
    ("Qt Quick items and the window", ("QQuick",)),
    ("the program's own code", ("corvantix::",)),
    ("libraries' start-up", ("_dl_init", "call_init")),
]


def main():
    held = collections.Counter()
    total = 0
    with open(sys.argv[1]) as stacks:
        for line in stacks:
            stack, _, size = line.rstrip("\n").rpartition(" ")
            if not size.isdigit():
                continue
            total += int(size)
            owner = next((name for name, marks in OWNERS if any(m in stack for m in marks)), "other")
            held[owner] += int(size)
    print(f"  heap still allocated at the end: {total / 1048576:.1f} MiB, by owner:")
    for owner, size in held.most_common():
        print(f"    {size / 1048576:5.2f} MiB  {owner}")


if __name__ == "__main__":
    main()
