# Feeds frames of terminal output to the pyte terminal emulator and prints what its
# screen then shows: one line per row, each cell as "codepoint:foreground:background".
# Input: repeated 4-byte little-endian length and that many bytes of output.
import struct
import sys

import pyte

rows = int(sys.argv[2])
screen = pyte.Screen(80, rows)
stream = pyte.ByteStream(screen)
data = open(sys.argv[1], "rb").read()
at = 0
out = sys.stdout
while at < len(data):
    (n,) = struct.unpack_from("<I", data, at)
    at += 4
    stream.feed(data[at:at + n])
    at += n
    out.write("frame\n")
    for r in range(rows):
        line = screen.buffer[r]
        out.write(" ".join("%x:%s:%s" % (ord(line[c].data or " "), line[c].fg, line[c].bg)
                           for c in range(80)))
        out.write("\n")
