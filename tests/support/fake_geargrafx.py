#!/usr/bin/python3
# Stands in for Geargrafx started with --mcp-stdio: JSON-RPC 2.0 on stdin/stdout, one message a
# line, answering the tools a debug session uses as the emulator does (the tool's JSON as the
# text of result.content[0]). Every line received is appended to $FAKE_GEARGRAFX_LOG, after a
# line "pid <own pid> <child pid>" (a child that only sleeps, to check that the whole process
# group ends). Like the real emulator with a window, it does not end when its stdin closes.
# With $FAKE_GEARGRAFX_CHILD set to ignore-term, the child shrugs off SIGTERM, as the emulator
# under a wrapper script may.
#
# $FAKE_GEARGRAFX_FAULT misbehaves when the tool $FAKE_GEARGRAFX_ON (default load_media) is
# called: garbage (a line that is not JSON), error (a JSON-RPC error), iserror (isError),
# silent (no answer), crash (abort), exit (ends with 0, as a closed window), badjson (a text
# that is no JSON), request (a request of its own with the same id before the answer).
# $FAKE_GEARGRAFX_VERSION is the version it reports (default 1.7.18).
# While running it reports "not paused" to $FAKE_GEARGRAFX_POLLS status polls (default 2),
# then stops at the breakpoint set last, if any; HuCard bank n is mapped by MPR6 ($C000), bank 0
# by MPR7 ($E000). With no breakpoint on execution, the data breakpoint of the lowest address
# stops the game after it has added one to that breakpoint's first byte.
# Memory: 8 KB of work RAM (area 0; 32 KB with $FAKE_GEARGRAFX_SGX), the zero page (area 1, the
# same bytes), VRAM (area 4, words); $FAKE_GEARGRAFX_RAM sets bytes of the work RAM at the start,
# "offset:hex bytes" separated by ';' ("98:2A 00;100:FF"). The call stack has the frames of
# $FAKE_GEARGRAFX_STACK, "function,source,return,symbol" separated by ';', innermost first.
# Sprites: the few of PLACED_SPRITES on each video chip, the others unused at 0, 0; chip 2 only
# with $FAKE_GEARGRAFX_SGX; with $FAKE_GEARGRAFX_SPRITES=2 the first chip has none placed, as in
# a SuperGrafx game that draws with the second. Sprite pictures and the 256x224 screenshot are PNGs, answered as image
# content; badimage (a fault) answers an image that is not base64.
# Like the real emulator, it refuses a tool call with "Server busy" while 64 others wait: here,
# the lines that came in one read and are not answered yet.
import base64
import json
import os
import signal
import struct
import subprocess
import sys
import time
import zlib

log_path = os.environ.get("FAKE_GEARGRAFX_LOG")
fault = os.environ.get("FAKE_GEARGRAFX_FAULT", "")
fault_on = os.environ.get("FAKE_GEARGRAFX_ON", "load_media")
version = os.environ.get("FAKE_GEARGRAFX_VERSION", "1.7.18")
polls_before_stop = int(os.environ.get("FAKE_GEARGRAFX_POLLS", "2"))

child_ignores_term = os.environ.get("FAKE_GEARGRAFX_CHILD") == "ignore-term"
child = subprocess.Popen(["sleep", "1000"], preexec_fn=(lambda: signal.signal(signal.SIGTERM, signal.SIG_IGN))
                         if child_ignores_term else None)


def record(text):
    if log_path:
        with open(log_path, "a") as log:
            log.write(text + "\n")


def send(message):
    sys.stdout.write(json.dumps(message) + "\n")
    sys.stdout.flush()


def answer(request_id, value, is_error=False):
    send({"jsonrpc": "2.0", "id": request_id,
          "result": {"content": [{"type": "text", "text": json.dumps(value, indent=2)}], "isError": is_error}})


def png(width, height, rgb):
    """A PNG of one colour, 8-bit RGB."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = (b"\x00" + bytes(rgb) * width) * height
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def answer_image(request_id, data):
    send({"jsonrpc": "2.0", "id": request_id,
          "result": {"content": [{"type": "image", "data": base64.b64encode(data).decode(), "mimeType": "image/png"}],
                     "isError": False}})


# chip -> {sat entry: (x, listed y, size, pattern, palette, h flip, v flip, priority)}
PLACED_SPRITES = {
    1: {0: (160, 179, "32x32", 0x140, 2, True, False, True),
        1: (100, 100, "16x16", 0x150, 5, False, True, True),
        5: (40, 200, "16x32", 0x200, 0, False, False, False)},
    2: {0: (80, 120, "32x64", 0x40, 1, False, False, True)},
}
if os.environ.get("FAKE_GEARGRAFX_SPRITES") == "2":
    PLACED_SPRITES[1] = {}
SCREEN = (256, 224)


def sprite_entry(chip, index):
    x, y, size, pattern, palette, h_flip, v_flip, priority = PLACED_SPRITES[chip].get(
        index, (0, 0, "16x16", 0, 0, False, False, False))
    yes = lambda flag: "YES" if flag else "NO"
    return {"sat_entry": index, "sprite_x": "%03X (%d)" % (x, x), "sprite_y": "%03X (%d)" % (y, y), "size": size,
            "pattern": "%03X (%d)" % (pattern, pattern), "vram_address": "$%04X" % (pattern << 6),
            "palette": "%X (%d)" % (palette, palette), "h_flip": yes(h_flip), "v_flip": yes(v_flip),
            "priority": yes(priority)}


def chip_refused(request_id, arguments):
    chip = arguments.get("vdc", 1)
    if chip == 1 or (chip == 2 and os.environ.get("FAKE_GEARGRAFX_SGX")):
        return False
    answer(request_id, {"error": "VDC %s is not available on this system" % chip}, True)
    return True


breakpoints = []  # (area, address) in the order set
data_breakpoints = {}  # (area, start) -> (end, read, write)
wram = bytearray(0x8000 if os.environ.get("FAKE_GEARGRAFX_SGX") else 0x2000)
vram = bytearray(0x10000)
for part in filter(None, os.environ.get("FAKE_GEARGRAFX_RAM", "").split(";")):
    where, data = part.split(":")
    start = int(where, 16)
    wram[start:start + len(bytes.fromhex(data))] = bytes.fromhex(data)
areas = [(0, "WRAM", wram, 1), (1, "ZP", wram, 1), (4, "VRAM", vram, 2)]


def area_of(area_id):
    for area in areas:
        if area[0] == area_id:
            return area
    return None
running = False
polls = 0
pc = 0xE000
mpr = [0xFF, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00]


def stop_at(area, address):
    global pc, running
    value = int(address, 16)
    if area == "rom":
        bank = value >> 13
        if bank == 0:
            mpr[7] = 0
            pc = 0xE000 | (value & 0x1FFF)
        else:
            mpr[6] = bank
            pc = 0xC000 | (value & 0x1FFF)
    else:
        pc = value
    running = False


def set_data_breakpoint(arguments, start, end):
    data_breakpoints[(arguments.get("memory_area", "cpu_addr"), int(start, 16))] = (
        int(end, 16), bool(arguments.get("read")), bool(arguments.get("write")))


def call_tool(request_id, name, arguments):
    global running, polls, pc
    if name == "load_media":
        breakpoints.clear()
        data_breakpoints.clear()
        running = True
        answer(request_id, {"success": True, "file_path": arguments.get("file_path")})
    elif name == "set_breakpoint" and not arguments.get("execute"):
        set_data_breakpoint(arguments, arguments["address"], arguments["address"])
        answer(request_id, {"success": True})
    elif name == "set_breakpoint_range":
        set_data_breakpoint(arguments, arguments["start_address"], arguments["end_address"])
        answer(request_id, {"success": True})
    elif name == "set_breakpoint":
        breakpoints.append((arguments.get("memory_area", "cpu_addr"), arguments["address"]))
        answer(request_id, {"success": True})
    elif name == "remove_breakpoint":
        key = (arguments.get("memory_area", "cpu_addr"), arguments["address"])
        if key in breakpoints:
            breakpoints.remove(key)
        removed = data_breakpoints.pop((key[0], int(key[1], 16)), None) is not None
        answer(request_id, {"success": True, "removed": removed})
    elif name == "list_memory_areas":
        answer(request_id, {"areas": [{"id": i, "name": n, "size": len(data) // unit, "unit_size": unit,
                                       "byte_size": len(data) if i != 1 else 256}
                                      for i, n, data, unit in areas]})
    elif name == "read_memory":
        area = area_of(arguments["area"])
        if area is None:
            answer(request_id, {"error": "Invalid area"}, True)
            return
        size = 256 if area[0] == 1 else len(area[2])
        start = int(arguments["offset"], 16) * area[3]
        data = area[2][start:min(size, start + arguments["size"])]
        answer(request_id, {"area": area[0], "offset": arguments["offset"],
                            "data": " ".join("%02X" % b for b in data)})
    elif name == "write_memory":
        area = area_of(arguments["area"])
        data = bytes.fromhex(arguments["bytes"])
        start = int(arguments["offset"], 16) * area[3]
        area[2][start:start + len(data)] = data
        answer(request_id, {"success": True, "bytes_written": len(data)})
    elif name == "get_call_stack":
        frames = []
        for part in filter(None, os.environ.get("FAKE_GEARGRAFX_STACK", "").split(";")):
            function, source, back, symbol = part.split(",")
            frames.append({"function": function, "source": source, "return": back, "symbol": symbol})
        answer(request_id, {"depth": len(frames), "stack": frames})
    elif name == "debug_continue":
        running = True
        polls = 0
        answer(request_id, {"success": True})
    elif name == "debug_pause":
        running = False
        answer(request_id, {"success": True})
    elif name.startswith("debug_step_"):
        running = False
        pc = (pc + 1) & 0xFFFF
        answer(request_id, {"success": True})
    elif name == "debug_get_status":
        if running:
            polls += 1
            if polls > polls_before_stop and data_breakpoints and not breakpoints:
                area, start = min(data_breakpoints, key=lambda key: key[1])
                wram[start] = (wram[start] + 1) & 0xFF
                pc = (pc + 3) & 0xFFFF
                running = False
            elif polls > polls_before_stop and breakpoints:
                stop_at(*breakpoints[-1])
        status = {"paused": not running, "at_breakpoint": not running}
        if not running:
            status["pc"] = "%04X" % pc
        answer(request_id, status)
    elif name == "get_huc6280_status":
        answer(request_id, {
            "A": "12", "X": "34", "Y": "56", "S": "F0", "P": "24", "PC": "%04X" % pc, "SP": "21F0",
            "physical_PC": "%06X" % ((mpr[pc >> 13] << 13) | (pc & 0x1FFF)),
            "MPR": [{"value": "%02X" % value, "index": i} for i, value in enumerate(mpr)]})
    elif name == "list_sprites":
        if not chip_refused(request_id, arguments):
            chip = arguments.get("vdc", 1)
            answer(request_id, {"sprites": [sprite_entry(chip, i) for i in range(64)], "vdc": chip})
    elif name == "get_sprite_image":
        index = arguments.get("sprite_index", -1)
        if chip_refused(request_id, arguments):
            return
        if not 0 <= index < 64:
            answer(request_id, {"error": "Invalid sprite index"}, True)
            return
        width, height = (int(side) for side in sprite_entry(arguments.get("vdc", 1), index)["size"].split("x"))
        answer_image(request_id, png(width, height, (index * 4, 255 - index * 4, arguments.get("vdc", 1) * 100)))
    elif name == "get_screenshot":
        answer_image(request_id, png(SCREEN[0], SCREEN[1], (0, 0, 64)))
    else:
        answer(request_id, {"error": "Unknown tool: " + name}, True)


def misbehave(request_id, name, arguments):
    if fault == "garbage":
        sys.stdout.write("Segmentation fault? no: this is not JSON\n")
        sys.stdout.flush()
    elif fault == "error":
        send({"jsonrpc": "2.0", "id": request_id, "error": {"code": -32603, "message": "Internal error: broken"}})
    elif fault == "iserror":
        answer(request_id, {"error": "Failed to load media"}, True)
    elif fault == "badjson":
        send({"jsonrpc": "2.0", "id": request_id, "result": {"content": [{"type": "text", "text": "not json"}]}})
    elif fault == "badimage":
        send({"jsonrpc": "2.0", "id": request_id,
              "result": {"content": [{"type": "image", "data": "not base64!", "mimeType": "image/png"}]}})
    elif fault == "crash":
        child.kill()
        os.abort()
    elif fault == "exit":
        child.kill()
        sys.exit(0)
    elif fault == "request":
        send({"jsonrpc": "2.0", "id": request_id, "method": "roots/list"})
        call_tool(request_id, name, arguments)
    # silent: no answer at all


MAX_WAITING = 64


def received_lines():
    """Each line with the number of lines that came in with it, ahead of it, still unanswered."""
    pending = b""
    while True:
        chunk = os.read(0, 1 << 20)
        if not chunk:
            return
        lines = (pending + chunk).split(b"\n")
        pending = lines.pop()
        for index, line in enumerate(lines):
            yield line.decode("utf-8", "replace"), index


record("pid %d %d" % (os.getpid(), child.pid))
lines = received_lines()
while True:
    line, ahead = next(lines, (None, 0))
    if line is None:
        time.sleep(1000)  # stdin closed: a windowed emulator keeps running
        continue
    record(line.strip())
    try:
        message = json.loads(line)
    except ValueError:
        continue
    request_id = message.get("id")
    method = message.get("method")
    if request_id is None:
        continue
    if method == "initialize":
        send({"jsonrpc": "2.0", "id": request_id, "result": {
            "protocolVersion": message["params"]["protocolVersion"],
            "capabilities": {"tools": {}},
            "serverInfo": {"name": "geargrafx-mcp-server", "version": version}}})
    elif method == "tools/call" and ahead >= MAX_WAITING:
        send({"jsonrpc": "2.0", "id": request_id, "error": {"code": -32603, "message": "Server busy"}})
    elif method == "tools/call":
        name = message["params"]["name"]
        arguments = message["params"].get("arguments", {})
        if fault and name == fault_on:
            misbehave(request_id, name, arguments)
        else:
            call_tool(request_id, name, arguments)
    else:
        send({"jsonrpc": "2.0", "id": request_id, "error": {"code": -32601, "message": "Method not found"}})
