#!/usr/bin/python3
"""A stand-in for corvantix-input-counter on a socket of the test's own: it
answers every request with counts, one key press and no button press per ask,
as the service does for the user of the seat's active session.

Usage: fake_input_counter.py <socket path>
"""
import os
import socketserver
import struct
import sys

MAGIC, VERSION = 0x43495843, 1
ASK, RESET = 1, 2
COUNTS = 1
REQUEST = struct.Struct("=IHH")
REPLY = struct.Struct("=IHHIIQQ")


class Counter(socketserver.StreamRequestHandler):
    def handle(self):
        while True:
            request = self.rfile.read(REQUEST.size)
            if len(request) < REQUEST.size:
                return
            magic, version, kind = REQUEST.unpack(request)
            if magic != MAGIC or version != VERSION or kind not in (ASK, RESET):
                return
            keys = 1 if kind == ASK else 0
            self.wfile.write(REPLY.pack(MAGIC, VERSION, COUNTS, 0, 0, keys, 0))
            self.wfile.flush()


class Server(socketserver.ThreadingMixIn, socketserver.UnixStreamServer):
    daemon_threads = True


path = sys.argv[1]
if os.path.exists(path):
    os.unlink(path)
Server(path, Counter).serve_forever()
