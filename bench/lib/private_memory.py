#!/usr/bin/env python3
"""What a process's private dirty memory holds, read from /proc.

Usage: private_memory.py PID

Each mapping's Private_Dirty is put in one place:
- the main heap ([heap]), where the main thread's malloc works;
- the malloc arenas of other threads: glibc gives a thread that allocates an
  arena of its own, an anonymous mapping aligned to 64 MiB;
- thread stacks: the anonymous mappings that hold a thread's stack pointer
  (read from /proc/PID/task/TID/syscall, which a parent may read);
- the QML engine's JavaScript heap (the memfd named JSGCHeap);
- libraries' own data (relocated pointers, written globals), by library;
- other anonymous mappings (the QML engine's JavaScript stack, image and
  scene graph buffers, libraries' zeroed globals).
"""
import collections
import os
import sys

ARENA_ALIGN = 64 << 20


def stack_pointers(pid):
    """The stack pointer of each thread blocked in a system call."""
    pointers = []
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/syscall") as f:
                fields = f.read().split()
        except OSError:
            continue
        # "nr arg1 .. arg6 sp pc" while in a call, "running" or "-1 sp pc" otherwise.
        if len(fields) >= 3 and fields[0] != "running":
            pointers.append(int(fields[-2], 16))
    return pointers


def mappings(pid):
    """(start, end, name, private dirty KiB) of each mapping."""
    current = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = line.split()
            if "-" in head[0] and not head[0].endswith(":"):
                if current:
                    yield current
                start, end = (int(x, 16) for x in head[0].split("-"))
                current = [start, end, head[5] if len(head) > 5 else "", 0]
            elif head[0] == "Private_Dirty:":
                current[3] = int(head[1])
    if current:
        yield current


def main():
    pid = sys.argv[1]
    sps = stack_pointers(pid)
    places = collections.Counter()
    counts = collections.Counter()
    libraries = collections.Counter()
    for start, end, name, dirty in mappings(pid):
        if dirty == 0:
            continue
        if name == "[heap]":
            place = "main heap"
        elif name == "[stack]" or (name == "" and any(start <= sp < end for sp in sps)):
            place = "thread stacks"
        elif name == "" and start % ARENA_ALIGN == 0:
            place = "malloc arenas of other threads"
        elif name == "":
            place = "other anonymous"
        elif "JSGCHeap" in name:
            place = "QML JavaScript heap"
        elif name.startswith("/"):
            place = "libraries' own data"
            libraries[os.path.basename(name)] += dirty
        else:
            place = name
        places[place] += dirty
        counts[place] += 1
    total = sum(places.values())
    print(f"  private dirty {total / 1024:.1f} MiB:")
    for place, kib in places.most_common():
        print(f"    {kib / 1024:5.1f} MiB  {place} ({counts[place]} mapping{'s' if counts[place] != 1 else ''})")
    top = ", ".join(f"{lib} {kib / 1024:.1f}" for lib, kib in libraries.most_common(4))
    if top:
        print(f"    of the libraries' data, the largest (MiB): {top}")


if __name__ == "__main__":
    main()
