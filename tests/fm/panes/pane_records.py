#!/usr/bin/env python3
"""Checks the pane files of a directory read against the host's own view of the files.

Usage: pane_records.py DIR_FILE IDX_FILE COUNT HOST_DIRECTORY HAS_PARENT

Decodes the 111-byte records and the 16-bit order file from their byte layout, then
compares each entry whose name is its own 8.3 name with os.stat of the host file:
size (clamped to 2,147,483,647), date, time, the directory and read-only bits, and the
hidden, system and archive bits kept in user.DOSATTRIB. Prints what differs; exits 1
when anything does.
"""
import os
import stat
import struct
import sys
import time

dir_file, idx_file, count, host_dir, has_parent = sys.argv[1:6]
count = int(count)
problems = []

with open(dir_file, "rb") as f:
    data = f.read()
with open(idx_file, "rb") as f:
    order_bytes = f.read()
if len(data) < count * 111 or len(order_bytes) < count * 2:
    sys.exit("pane files shorter than %d records" % count)

order = [struct.unpack_from("<h", order_bytes, 2 * k)[0] for k in range(count)]
if sorted(order) != list(range(1, count + 1)):
    problems.append("order file is not a permutation of 1..%d" % count)

host = {}
for name in os.listdir(host_dir):
    host.setdefault(name.upper(), []).append(name)


def dos_attributes(path, st):
    bits = 0
    try:
        text = os.getxattr(path, "user.DOSATTRIB").decode().strip("\0")
        bits = int(text, 16) if text.startswith("0x") else 0
    except OSError:
        bits = 0 if stat.S_ISDIR(st.st_mode) else 32
    bits &= 2 | 4 | 32
    if os.path.basename(path).startswith("."):
        bits |= 2
    if stat.S_ISDIR(st.st_mode):
        bits |= 16
    elif not st.st_mode & stat.S_IWUSR:
        bits |= 1
    return bits


matched = 0
parents = 0
for k in range(count):
    rec = data[111 * k:111 * (k + 1)]
    name = rec[0:12].decode("cp437")
    size, = struct.unpack_from("<i", rec, 12)
    date = rec[16:24].decode("ascii")
    tm = rec[24:29].decode("ascii")
    attrs, = struct.unpack_from("<H", rec, 29)
    directory = rec[31:111].decode("cp437")
    if directory != "\\" + " " * 79:
        problems.append("%r: directory field %r" % (name, directory))
    if name != name.lower():
        problems.append("%r: name not in lower case" % name)
    if name == "<up-dir>    ":
        parents += 1
        continue
    base, ext = name[:8].rstrip(), name[8:].rstrip()
    shown = (base + ext).upper()
    if shown not in host or len(host[shown]) != 1:
        continue  # an alias of a long name: counted below
    matched += 1
    path = os.path.join(host_dir, host[shown][0])
    st = os.stat(path)
    want_size = 0 if stat.S_ISDIR(st.st_mode) else min(st.st_size, 2147483647)
    t = time.localtime(st.st_mtime)
    want_date = "%02d/%02d/%02d" % (t.tm_mday, t.tm_mon, t.tm_year % 100)
    want_time = "%02d:%02d" % (t.tm_hour, t.tm_min)
    want_attrs = dos_attributes(path, st)
    for what, got, want in (("size", size, want_size), ("date", date, want_date),
                            ("time", tm, want_time), ("attributes", attrs, want_attrs)):
        if got != want:
            problems.append("%s: %s %r, stat says %r" % (shown, what, got, want))

want_parent = 1 if has_parent == "1" else 0
if parents != want_parent:
    problems.append("%d parent entries, expected %d" % (parents, want_parent))
if count - parents != len(os.listdir(host_dir)):
    problems.append("%d entries listed, the host directory holds %d" % (count - parents, len(os.listdir(host_dir))))
if matched == 0:
    problems.append("no entry matched a host file")
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
