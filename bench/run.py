#!/usr/bin/env python3
"""Ostrel's benchmark suite, in one command: python3 bench/run.py

Builds Ostrel in Release mode together with the bench's own programs (the two bare Qt floors,
the X-level probe, the in-process typing harness and a fake tool), generates the test files,
starts a private Xvfb, measures every figure with the runs of all programs interleaved, and
prints one table of medians and ratios. bench/README.md explains what is measured and how.

--smoke makes one short pass on small files that asserts no target, for CI.
"""

import argparse
import datetime
import os
import platform
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def use_build(folder):
    """Where the programs measured are built: build-bench/ unless --build-dir names another."""
    global BUILD, PROBE, INPROC, ROM_MAP, FIND_IN_FILES, DEBUGGER, SPRITES, PICTURES, FAKE_TOOL, OSTREL, OSTREL_SETTINGS
    BUILD = Path(folder).resolve()
    PROBE = BUILD / "bench" / "ostrel-bench-probe"
    INPROC = BUILD / "bench" / "ostrel-bench-inproc"
    ROM_MAP = BUILD / "bench" / "ostrel-bench-rommap"
    FIND_IN_FILES = BUILD / "bench" / "ostrel-bench-findinfiles"
    DEBUGGER = BUILD / "bench" / "ostrel-bench-debugger"
    PICTURES = BUILD / "bench" / "ostrel-bench-pictures"
    SPRITES = BUILD / "bench" / "ostrel-bench-sprites"
    FAKE_TOOL = BUILD / "bench" / "ostrel-bench-tool"
    OSTREL = BUILD / "src" / "ostrel"
    # Ostrel reads its tool commands from the settings file beside its executable.
    OSTREL_SETTINGS = OSTREL.with_suffix(".ini")


use_build(ROOT / "build-bench")

PARTS = ["start", "open", "long-line", "typing", "tool", "find", "debug", "pictures"]

PACKAGES = ["cmake", "ninja-build", "g++", "make", "qt6-base-dev", "libqscintilla2-qt6-dev", "libqt6svg6",
            "libxcb1-dev", "libxcb-xtest0-dev", "xvfb"]


class Sizes:
    """How much work each figure does: the full run, or the smoke pass."""

    def __init__(self, smoke):
        self.small_lines = 200 if smoke else 10_000
        self.big_lines = 5_000 if smoke else 500_000
        self.keys = 20 if smoke else 200
        self.tool_lines = 1_000 if smoke else 100_000
        self.tool_bytes = 100_000 if smoke else 20_000_000
        self.project_lines = 1_000 if smoke else 10_000
        self.long_line_bytes = 200_000 if smoke else 10_000_000
        self.long_line_keys = 5 if smoke else 20
        self.find_files = 20 if smoke else 460
        self.find_bytes = 200_000 if smoke else 10_000_000


# ---------------------------------------------------------------------------------------------
# Set-up: packages, build, display, files

def install_missing_packages():
    missing = [p for p in PACKAGES
               if "install ok installed" not in subprocess.run(
                   ["dpkg-query", "-W", "-f=${Status}", p], capture_output=True, text=True).stdout]
    if not missing:
        return
    print("Installing:", " ".join(missing), flush=True)
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + missing,
                   check=True, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


def build(configure):
    if configure:
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(BUILD), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        "-DOSTREL_BENCH=ON", "-DBUILD_TESTING=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(BUILD), "--target", "bench"], check=True)


class Xvfb:
    """A private X server, so that nothing else on the machine draws or takes the keyboard."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise SystemExit("Xvfb did not start")
        self.display = ":" + number
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait()


def c_block(i):
    """Twenty lines of C of the kind a PC Engine program holds, numbered so that none repeats."""
    return [
        f"/* Sprite group {i}: positions, speeds and animation frames.",
        f" * Updated once per frame; see update_group_{i}(). */",
        f"#define GROUP_{i}_COUNT {i % 64 + 1} /* sprites in this group */",
        "",
        f"static const char *group_name_{i} = \"group {i}\";",
        f"static unsigned char group_frames_{i}[4] = {{ 0x{i % 256:02X}, 0x01, 0x02, 0x03 }};",
        "",
        f"int update_group_{i}(struct sprite *sprites, int frame_number)",
        "{",
        "    int index, moved = 0; /* sprites that moved this frame */",
        f"    for (index = 0; index < GROUP_{i}_COUNT; ++index) {{",
        "        if (sprites[index].active && (frame_number & 3) == 0) {",
        "            sprites[index].x += sprites[index].dx; // step right",
        f"            sprites[index].y += group_frames_{i}[index & 3];",
        "            moved++;",
        "        }",
        "    }",
        "    return moved;",
        "}",
        "",
    ]


def write_c_file(path, line_count):
    lines = []
    block = 0
    while len(lines) < line_count:
        lines += c_block(block)
        block += 1
    path.write_text("\n".join(lines[:line_count]) + "\n")
    return path


def write_long_line_file(path, size):
    """A generated data table of C in one line, as a converter writes one: 0x.. values and commas."""
    head, tail = "static const unsigned char level_data[] = { ", "0x00 };\n"
    values = [f"0x{i * 37 % 256:02X}, " for i in range(256)]
    count = max(0, (size - len(head) - len(tail)) // len(values[0]))
    path.write_text(head + "".join(values[i % 256] for i in range(count)) + tail)
    return path


def asm_block(i):
    """Seventeen lines of HuC6280 assembler, numbered so that none repeats."""
    return [
        f"; Sprite group {i}: copy positions into the sprite table",
        f"group_{i}_update:",
        f"\tldx #GROUP_{i}_COUNT",
        f".loop_{i}:",
        f"\tlda group_{i}_x,X",
        "\tsta <_ax",
        f"\tlda group_{i}_y,X",
        "\tsta <_ax+1",
        "\tjsr spr_set",
        "\tdex",
        f"\tbne .loop_{i}",
        "\trts",
        "",
        f"GROUP_{i}_COUNT\t.equ {i % 64 + 1}",
        f"group_{i}_x:\t.ds {i % 64 + 1}",
        f"group_{i}_y:\t.ds {i % 64 + 1}",
        "",
    ]


# The word figure 7 looks for: in the toolchain's headers and examples as in the generated tree,
# where every fifth block of C or assembler waits for it (about one line in 90).
FIND_WORD = "vsync"


def write_source_tree(folder, file_count, total_bytes):
    """A tree shaped as the PC Engine toolchain's include/ and examples/: headers and assembler
    includes, then folders of four sources each (.c, .h, .s, .asm), all of about the same size."""
    headers = max(2, file_count * 60 // 460)
    names = [f"include/{kind}{i}.{kind}" for i in range(headers // 2) for kind in ("h", "inc")]
    example = 0
    while len(names) < file_count:
        names += [f"examples/demo{example}/demo.{kind}" for kind in ("c", "h", "s", "asm")]
        example += 1
    block = 0
    for name in names[:file_count]:
        path = folder / name
        path.parent.mkdir(parents=True, exist_ok=True)
        lines, size = [], 0
        while size < total_bytes // file_count:
            assembler = path.suffix in (".s", ".asm", ".inc")
            lines += asm_block(block) if assembler else c_block(block)
            if block % 5 == 0:
                lines.append("\tjsr wait_vsync" if assembler else "void wait_frame(void) { vsync(); }")
            size = sum(len(line) + 1 for line in lines)
            block += 1
        path.write_text("\n".join(lines) + "\n")
    return [folder / "include", folder / "examples"]


# ---------------------------------------------------------------------------------------------
# Programs and how each is started

class Program:
    def __init__(self, key, label, command, note=""):
        self.key = key
        self.label = label
        self.command = command  # the argument list before the file names
        self.note = note

    @property
    def available(self):
        return shutil.which(self.command[0]) is not None


def programs():
    return [
        Program("ostrel", "Ostrel", [str(OSTREL)]),
        Program("qsci", "QScintilla floor", [str(BUILD / "bench" / "ostrel-floor-qsci")]),
        Program("plain", "QPlainTextEdit floor", [str(BUILD / "bench" / "ostrel-floor-plain")]),
        # Each peer is kept from handing the files to an instance that already runs.
        Program("featherpad", "FeatherPad", ["featherpad", "--standalone"]),
        Program("geany", "Geany", ["geany", "--new-instance"]),
    ]


class FreshHome:
    """A new, empty home for one run, so that no program finds settings or a session of a previous
    run. Every program gets the same environment: no session bus, no accessibility bridge."""

    def __init__(self, display):
        self.display = display

    def __enter__(self):
        self.home = Path(tempfile.mkdtemp(prefix="ostrel-bench-home-"))
        runtime = self.home / "runtime"
        runtime.mkdir(mode=0o700)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": str(self.home),
            "XDG_CONFIG_HOME": str(self.home / ".config"),
            "XDG_CACHE_HOME": str(self.home / ".cache"),
            "XDG_DATA_HOME": str(self.home / ".local" / "share"),
            "XDG_STATE_HOME": str(self.home / ".local" / "state"),
            "XDG_RUNTIME_DIR": str(runtime),
            "DISPLAY": self.display,
            "QT_QPA_PLATFORM": "xcb",
            "DBUS_SESSION_BUS_ADDRESS": f"unix:path={self.home}/no-bus",
            "NO_AT_BRIDGE": "1",
            "LANG": "C.UTF-8",
        }
        return self.env

    def __exit__(self, *exc):
        shutil.rmtree(self.home, ignore_errors=True)


class RunFailed(Exception):
    pass


def key_values(text):
    values = {}
    for line in text.splitlines():
        key, sep, value = line.partition("=")
        if sep:
            values[key] = value
    return values


def run_measured(command, display, timeout):
    with FreshHome(display) as env:
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=timeout)
    if done.returncode != 0:
        raise RunFailed((done.stderr.strip().splitlines() or ["exit code %d" % done.returncode])[-1])
    return key_values(done.stdout)


def probe(program, files, display, *flags, timeout=120):
    command = [str(PROBE), "--timeout", str(timeout - 10), *flags, "--", *program.command, *map(str, files)]
    values = run_measured(command, display, timeout)
    return {key: float(value) for key, value in values.items()}


# ---------------------------------------------------------------------------------------------
# Figures: each run_* function measures one repetition of every program, in a fixed order

class Results:
    """Samples per (figure, program) and repetition, and notes for the table."""

    def __init__(self):
        self.samples = {}
        self.notes = {}
        self.failures = []
        self.repetition = 0  # set by the main loop; pairs the values measured side by side

    def add(self, figure, program, value):
        self.samples.setdefault((figure, program), {})[self.repetition] = value

    def get(self, figure, program):
        return self.samples.get((figure, program), {})

    def fail(self, figure, program, reason):
        self.failures.append((figure, program, reason))
        self.notes.setdefault((figure, program), "failed: " + reason)


def measure_start(results, subjects, display):
    for program in subjects:
        try:
            idle = probe(program, [], display, "--settle")
            results.add("startup", program.key, idle["responsive_ms"])
            results.add("rss_idle", program.key, idle["rss_kb"] / 1024)
        except (RunFailed, subprocess.TimeoutExpired) as error:
            results.fail("startup", program.key, str(error))


def measure_open(results, subjects, files, display):
    for program in subjects:
        try:
            small = probe(program, [files["small"]], display, "--settle")
            results.add("open_small", program.key, small["responsive_ms"])
        except (RunFailed, subprocess.TimeoutExpired) as error:
            results.fail("open_small", program.key, str(error))
    for program in subjects:
        try:
            big = probe(program, [files["big"]], display, "--settle")
            results.add("open_big", program.key, big["responsive_ms"])
            if big["settled_ms"] >= 0:
                results.add("settle_big", program.key, big["settled_ms"])
            results.add("rss_big", program.key, big["rss_kb"] / 1024)
        except (RunFailed, subprocess.TimeoutExpired) as error:
            results.fail("open_big", program.key, str(error))


def measure_long_line(results, subjects, files, sizes, display):
    """Figure 2d: the one-line file opened by every program, then keys in it for Ostrel and the
    QScintilla floor (the QPlainTextEdit floor takes seconds per key in a paragraph this long)."""
    for program in subjects:
        try:
            opened = probe(program, [files["long_line"]], display, "--settle")
            results.add("open_long_line", program.key, opened["responsive_ms"])
            # From the window showing on: the first answer counts as a ping too.
            results.add("open_long_line_ping", program.key,
                        max(opened["worst_ping_ms"], opened["unanswered_after_map_ms"]))
        except (RunFailed, subprocess.TimeoutExpired) as error:
            results.fail("open_long_line", program.key, str(error))
    for key in ("ostrel", "qsci"):
        try:
            values = run_measured([str(INPROC), "long-line", key, str(files["long_line"]), str(sizes.long_line_keys)],
                                  display, 600)
        except (RunFailed, subprocess.TimeoutExpired) as error:
            results.fail("long_type_median", key, str(error))
            continue
        for figure, name in (("long_type", "type_ms"), ("long_move", "move_ms")):
            times = [float(t) for t in values[name].split(",")]
            results.add(figure + "_median", key, statistics.median(times))
            results.add(figure + "_worst", key, max(times))
        if int(values["unpainted"]):
            results.notes[("long_type_median", key)] = f"{values['unpainted']} keys without a repaint"


def measure_typing(results, files, keys, display):
    for key in ("ostrel", "qsci", "plain"):
        try:
            values = run_measured([str(INPROC), "typing", key, str(files["big"]), str(keys)], display, 300)
        except (RunFailed, subprocess.TimeoutExpired) as error:
            results.fail("typing_median", key, str(error))
            continue
        times = [float(t) for t in values["key_ms"].split(",")]
        results.add("typing_median", key, statistics.median(times))
        results.add("typing_worst", key, max(times))
        if int(values["unpainted"]):
            results.notes[("typing_median", key)] = f"{values['unpainted']} keys without a repaint"


def measure_other_keys(results, files, sizes, display):
    """Ctrl+End/Ctrl+Home, Find of a word near the end, Go to line: Ostrel only."""
    word = f"update_group_{sizes.big_lines // 20 - 2}"  # in the second block from the end
    try:
        values = run_measured([str(INPROC), "keys", str(files["big"]), word], display, 300)
    except (RunFailed, subprocess.TimeoutExpired) as error:
        results.fail("scroll_median", "ostrel", str(error))
        return
    for figure, key in (("scroll", "scroll_ms"), ("find", "find_ms"), ("goto", "goto_ms")):
        times = [float(t) for t in values[key].split(",")]
        results.add(figure + "_median", "ostrel", statistics.median(times))
        results.add(figure + "_worst", "ostrel", max(times))
    if values.get("found") != "1" or values.get("line_reached") != "1":
        results.notes[("find_median", "ostrel")] = "the word or the line was not reached"


def measure_tool_output(results, ostrel, files, sizes, display):
    cases = [("tool_lines", ["--lines", str(sizes.tool_lines)]), ("tool_bytes", ["--bytes", str(sizes.tool_bytes)])]
    for figure, arguments in cases:
        tool_command = " ".join([str(FAKE_TOOL)] + arguments)
        OSTREL_SETTINGS.write_bytes(b"".join(
            b"%s=%s\r\n" % (key, value) for key, value in
            [(b"emu%d" % i, b"") for i in range(5)] + [(b"pcecc", tool_command.encode()), (b"pceas", b"")]))
        try:
            # The last run of this figure was minutes ago, and some kernels (this machine's, with
            # DAMON) page out files unused for a minute: one run untimed first, so that none of the
            # three timed ones pays for reading the tool, the shell and the pane's code back in.
            probe(ostrel, [files["tool_source"]], display, "--tool-run")
            run = probe(ostrel, [files["tool_source"]], display, "--tool-run")
            results.add(figure, "ostrel", run["run_ms"])
            results.add(figure + "_ping", "ostrel", run["worst_ping_ms"])
            # The peak during the run, against what the window held idle plus half again the output.
            printed = len(subprocess.run([str(FAKE_TOOL), *arguments], capture_output=True, check=True).stdout)
            results.add(figure + "_memory", "ostrel", run["run_hwm_kb"] / 1024)
            results.add(figure + "_memory", "memory_budget", run["rss_kb"] / 1024 + 1.5 * printed / 2**20)
        except (RunFailed, subprocess.TimeoutExpired) as error:
            results.fail(figure, "ostrel", str(error))
        finally:
            OSTREL_SETTINGS.unlink()
        # The same command line as Ostrel's, through the same interpreter, into /dev/null; and
        # through a pipe into cat, the least any program that reads the output from a pipe costs.
        source = f"'{files['tool_source']}'"
        for key, tail in (("devnull", "> /dev/null"), ("pipe", "| cat > /dev/null")):
            alone = run_measured([str(PROBE), "--wall", "--", "/bin/sh", "-c", f"{tool_command} {source} {tail}"],
                                 display, 120)
            results.add(figure, key, float(alone["wall_ms"]))


def measure_rom_map(results, sizes, display):
    """Figure 6, in process: the map of a 2 MB image drawn, and the segment-table reader's cost on
    figure 4a's lines, against this repetition's figure 4a."""
    try:
        values = run_measured([str(ROM_MAP), "5", str(sizes.tool_lines)], display, 120)
        results.add("rom_map_draw", "ostrel", float(values["draw_ms"]))
        results.add("rom_map_reader", "ostrel",
                    max(0.0, float(values["lines_with_tables_ms"]) - float(values["lines_ms"])))
    except (RunFailed, KeyError, ValueError, subprocess.TimeoutExpired) as error:
        results.fail("rom_map_draw", "ostrel", str(error))
        return
    figure_4a = results.get("tool_lines", "ostrel").get(results.repetition)
    if figure_4a is not None:
        results.add("rom_map_reader", "figure_4a", figure_4a)


def measure_find_in_files(results, folders, toolchain, display):
    """Figure 7, in process: Ostrel's search of the folders for a word, and grep -rn on the same
    files, each the median of 5 runs side by side."""
    notes = ["in the toolchain's include/ and examples/"] if toolchain else []
    try:
        values = run_measured([str(FIND_IN_FILES), "5", FIND_WORD, *map(str, folders)], display, 120)
        results.add("find_in_files", "ostrel", float(values["ostrel_ms"]))
        results.add("find_in_files", "grep", float(values["grep_ms"]))
        results.add("find_in_files", "grep_searching",
                    max(0.0, float(values["grep_ms"]) - float(values["grep_start_ms"])))
    except (RunFailed, KeyError, ValueError, subprocess.TimeoutExpired) as error:
        results.fail("find_in_files", "ostrel", str(error))
        return
    if values["ostrel_lines"] != values["grep_lines"]:
        notes.append(f"found {values['ostrel_lines']} lines, grep {values['grep_lines']}")
    if notes:
        results.notes[("find_in_files", "ostrel")] = "; ".join(notes)


def measure_debugger(results, stops, display):
    """Figure 8, in process: against the fake emulator of the tests (another process, which answers
    at once), Ostrel's own processor time from a resume to the next stop shown with 50 watches, the
    call stack and the registers; and its share of one core while the game runs with them in view."""
    try:
        values = run_measured([str(DEBUGGER), str(ROOT), str(stops)], display, 120)
        results.add("debug_stop", "ostrel", float(values["stop_own_ms"]))
        results.add("debug_running", "ostrel", float(values["running_core_percent"]))
    except (RunFailed, KeyError, ValueError, subprocess.TimeoutExpired) as error:
        results.fail("debug_stop", "ostrel", str(error))


def measure_sprites(results, folder, runs, display):
    """Figure 8c, in process: the Sprites dock filled and painted from the answers of a stop in hand
    (64 sprites, their pictures and the screenshot), a game's source naming their pictures."""
    try:
        values = run_measured([str(SPRITES), str(folder), str(runs)], display, 120)
        results.add("sprites_fill", "ostrel", float(values["sprites_fill_ms"]))
        results.add("sprites_first_fill", "ostrel", float(values["sprites_first_fill_ms"]))
    except (RunFailed, KeyError, ValueError, subprocess.TimeoutExpired) as error:
        results.fail("sprites_fill", "ostrel", str(error))


def measure_pictures(results, folder, runs, display):
    """Figure 9, in process: a 1024x1024 palette PNG read and checked for a directive line, as when
    a document naming it is opened or saved."""
    try:
        values = run_measured([str(PICTURES), str(folder), str(runs)], display, 120)
        results.add("picture_png", "ostrel", float(values["png_1024_ms"]))
    except (RunFailed, KeyError, ValueError, subprocess.TimeoutExpired) as error:
        results.fail("picture_png", "ostrel", str(error))


# A project of a few folders, each built by a compiler that prints a build log with a warning
# every 50 lines, and a Makefile on top that makes each folder in turn, as the toolchain's
# examples do.
PROJECT_FOLDERS = 4
PROJECT_WARNING_EVERY = 50


def write_make_project(folder, line_count):
    folder.mkdir()
    parts = [f"part{i}" for i in range(1, PROJECT_FOLDERS + 1)]
    (folder / "Makefile").write_text(
        f"SUBDIRS = {' '.join(parts)}\n"
        "all:\n\t@for d in $(SUBDIRS); do $(MAKE) -C $$d all || exit 1; done\n")
    for part in parts:
        (folder / part).mkdir()
        (folder / part / "Makefile").write_text(
            f"all:\n\t@{FAKE_TOOL} --lines {line_count // PROJECT_FOLDERS} --every {PROJECT_WARNING_EVERY}\n")
    return write_c_file(folder / "main.c", 20)


def measure_project_build(results, ostrel, files, display):
    source = files["project_source"]
    try:
        probe(ostrel, [source], display, "--tool-run", "--build")  # untimed, as for figure 4a
        run = probe(ostrel, [source], display, "--tool-run", "--build")
        results.add("project_build", "ostrel", run["run_ms"])
        results.add("project_build_ping", "ostrel", run["worst_ping_ms"])
    except (RunFailed, subprocess.TimeoutExpired) as error:
        results.fail("project_build", "ostrel", str(error))
    # The same make, in the same folder, through a pipe into cat.
    alone = run_measured([str(PROBE), "--wall", "--", "/bin/sh", "-c",
                          f"cd '{source.parent}' && make -w | cat > /dev/null"], display, 120)
    results.add("project_build", "make_pipe", float(alone["wall_ms"]))


# ---------------------------------------------------------------------------------------------
# The table

def median(values):
    return statistics.median(values.values()) if values else None


def paired_ratio(results, figure, key, reference):
    """Median of the repetitions' ratios: each pair was measured side by side."""
    a, b = results.get(figure, key), results.get(figure, reference)
    ratios = [a[run] / b[run] for run in a.keys() & b.keys() if b[run] > 0]
    return statistics.median(ratios) if ratios else None


def fmt(value, unit):
    if value is None:
        return "—"
    if unit == "MB":
        return f"{value:.0f} MB"
    if unit == "%":
        return f"{value:.2f} %"
    return f"{value:.1f} ms" if value < 100 else f"{value:.0f} ms"


# Each row: figure key, title, unit, comparisons [(program key, target as (op, limit) or None)].
ROWS = [
    ("startup", "1 Start-up to answering", "ms",
     [("qsci", ("<=", 1.15)), ("plain", None), ("featherpad", ("<", 1.0)), ("geany", ("<", 1.0))]),
    ("open_small", "2a Open the 10,000-line file", "ms",
     [("qsci", None), ("plain", None), ("featherpad", None), ("geany", None)]),
    ("open_big", "2b Open the 500,000-line file", "ms",
     [("qsci", ("<=", 1.2)), ("plain", ("<=", 0.35)), ("featherpad", ("<=", 1 / 3)), ("geany", ("<=", 1 / 3))]),
    ("settle_big", "2c … until the processor is idle", "ms",
     [("qsci", None), ("plain", None), ("featherpad", None), ("geany", None)]),
    ("open_long_line", "2d Open the 10 MB one-line file", "ms",
     [("qsci", ("<=", 1.5)), ("plain", None), ("featherpad", None), ("geany", None)]),
    ("open_long_line_ping", "2d … longest wait for a ping once shown", "ms",
     [("qsci", None), ("featherpad", None), ("geany", None)]),
    ("long_type_median", "2d … typing at its end, median key", "ms", [("qsci", None)]),
    ("long_type_worst", "2d … typing at its end, worst key", "ms", [("qsci", None)]),
    ("long_move_median", "2d … moving the caret along it, median key", "ms", [("qsci", None)]),
    ("long_move_worst", "2d … moving the caret along it, worst key", "ms", [("qsci", None)]),
    ("typing_median", "3a Typing mid-file, median key", "ms", [("qsci", None), ("plain", None)]),
    ("typing_worst", "3b Typing mid-file, worst key", "ms", [("qsci", None), ("plain", None)]),
    ("scroll_median", "3c Ctrl+End and Ctrl+Home, median key", "ms", []),
    ("scroll_worst", "3d Ctrl+End and Ctrl+Home, worst key", "ms", []),
    ("find_median", "3e Find a word near the end as typed, median key", "ms", []),
    ("find_worst", "3f Find a word near the end as typed, worst key", "ms", []),
    ("goto_median", "3g Go to the middle line, median key", "ms", []),
    ("goto_worst", "3h Go to the middle line, worst key", "ms", []),
    ("tool_lines", "4a Tool output, 100,000 lines", "ms", [("devnull", ("<=", 2.0)), ("pipe", ("<=", 1.5))]),
    ("tool_lines_ping", "4a … longest wait for a ping", "ms", []),
    ("tool_lines_memory", "4a … peak memory", "MB", [("memory_budget", ("<=", 1.0))]),
    ("tool_bytes", "4b Tool output, 20 MB in one line", "ms", [("devnull", None), ("pipe", ("<=", 3.0))]),
    ("tool_bytes_ping", "4b … longest wait for a ping", "ms", []),
    ("tool_bytes_memory", "4b … peak memory", "MB", [("memory_budget", None)]),
    ("project_build", "4c Build project, recursive make printing 10,000 lines", "ms", [("make_pipe", ("<=", 1.1))]),
    ("project_build_ping", "4c … longest wait for a ping", "ms", []),
    ("rom_map_draw", "6a ROM map of a 2 MB image (256 banks), drawn", "ms", []),
    ("rom_map_reader", "6b … reading segment tables from figure 4a's lines", "ms", [("figure_4a", ("<=", 0.05))]),
    ("find_in_files", "7 Find in files, a word in 460 files (10 MB)", "ms",
     [("grep", ("<=", 1.5)), ("grep_searching", None)]),
    ("debug_stop", "8a Debugging: a stop shown with 50 watches, the call stack, the registers (own time)", "ms", []),
    ("debug_running", "8b … running with the 50 watches in view, share of one core", "%", []),
    ("sprites_fill", "8c Sprites view filled from 64 sprites and a screenshot", "ms", []),
    ("sprites_first_fill", "8c … at the session's first stop, the sources read", "ms", []),
    ("picture_png", "9a Pictures: a 1024×1024 PNG read and checked for a directive line", "ms", []),
    ("rss_idle", "5a Memory, idle", "MB", [("qsci", None), ("plain", None), ("featherpad", None), ("geany", None)]),
    ("rss_big", "5b Memory, 500,000-line file open", "MB",
     [("qsci", ("<=", 1.2)), ("plain", None), ("featherpad", ("<", 1.0)), ("geany", ("<", 1.0))]),
]

# Targets in absolute terms, for the figures that have no reference.
ABSOLUTE_TARGETS = {"typing_median": 16.0, "typing_worst": 50.0, "tool_lines_ping": 50.0, "tool_bytes_ping": 50.0,
                    "project_build_ping": 50.0, "rom_map_draw": 16.0, "debug_stop": 50.0, "debug_running": 2.0,
                    "sprites_fill": 100.0, "sprites_first_fill": 100.0, "picture_png": 50.0,
                    "open_long_line_ping": 100.0, "long_type_worst": 50.0, "long_move_worst": 50.0}
for keys_figure in ("scroll", "find", "goto"):
    ABSOLUTE_TARGETS[keys_figure + "_median"] = 16.0
    ABSOLUTE_TARGETS[keys_figure + "_worst"] = 50.0

LABELS = {p.key: p.label for p in programs()}
LABELS["devnull"] = "the tool alone, into /dev/null"
LABELS["pipe"] = "the tool through a pipe into cat"
LABELS["make_pipe"] = "the same make -w through a pipe into cat"
LABELS["memory_budget"] = "idle, plus 1.5× the bytes printed"
LABELS["figure_4a"] = "figure 4a, the whole run"
LABELS["grep"] = "grep -rn on the same files"
LABELS["grep_searching"] = "the same, less grep's start (in an empty folder)"


def verdict(value, op, limit, smoke):
    if value is None:
        return "—"
    if smoke:
        return "(smoke)"
    met = value <= limit if op == "<=" else value < limit
    return "met" if met else "**missed**"


def table(results, smoke, sizes):
    lines = ["| Figure | Ostrel | Compared with | Its value | Ratio | Target | Result |",
             "|---|---|---|---|---|---|---|"]
    for figure, title, unit, comparisons in ROWS:
        if smoke:
            if figure.startswith("project_build"):
                title = title.replace("10,000", f"{sizes.project_lines:,}")
            title = title.replace("10,000", f"{sizes.small_lines:,}").replace("500,000", f"{sizes.big_lines:,}")
            title = title.replace("100,000", f"{sizes.tool_lines:,}").replace("20 MB", f"{sizes.tool_bytes:,} bytes")
            if figure == "find_in_files":
                title = title.replace("460 files (10 MB)", f"{sizes.find_files} files ({sizes.find_bytes:,} bytes)")
            title = title.replace("10 MB", f"{sizes.long_line_bytes:,}-byte")
        if not results.get(figure, "ostrel") and (figure, "ostrel") not in results.notes:
            continue  # not measured in this run
        ours = median(results.get(figure, "ostrel"))
        ours_text = fmt(ours, unit)
        if (figure, "ostrel") in results.notes:
            ours_text += f" ({results.notes[(figure, 'ostrel')]})"
        if figure in ABSOLUTE_TARGETS:
            limit = ABSOLUTE_TARGETS[figure]
            lines.append(f"| {title} | {ours_text} | | | | < {limit:.0f} {'%' if unit == '%' else 'ms'} | "
                         f"{verdict(ours, '<', limit, smoke)} |")
        if not comparisons and figure not in ABSOLUTE_TARGETS:
            lines.append(f"| {title} | {ours_text} | | | | | |")
        for index, (key, target) in enumerate(comparisons):
            theirs = median(results.get(figure, key))
            note = results.notes.get((figure, key))
            their_text = note if theirs is None and note else fmt(theirs, unit)
            if theirs is not None and note:
                their_text += f" ({note})"
            ratio = paired_ratio(results, figure, "ostrel", key)
            ratio_text = "—" if ratio is None else f"{ratio:.2f}×"
            target_text, result_text = "", ""
            if target:
                op, limit = target
                target_text = f"{'≤' if op == '<=' else '<'} {limit:.2f}×"
                result_text = verdict(ratio, op, limit, smoke)
            first = index == 0 and figure not in ABSOLUTE_TARGETS
            lines.append(f"| {title if first else ''} | {ours_text if first else ''} | {LABELS[key]} | "
                         f"{their_text} | {ratio_text} | {target_text} | {result_text} |")
    return "\n".join(lines)


def machine_facts():
    memory_kb = 0
    with open("/proc/meminfo") as meminfo:
        for line in meminfo:
            if line.startswith("MemTotal:"):
                memory_kb = int(line.split()[1])
    cpu = ""
    with open("/proc/cpuinfo") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    return (f"{datetime.date.today().isoformat()}, {os.cpu_count()} cores ({cpu}), "
            f"{memory_kb / 1024 / 1024:.0f} GiB memory, Linux {platform.release()}")


# ---------------------------------------------------------------------------------------------

def main():
    # Ended from outside, the bench still stops its X server and removes its files.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--smoke", action="store_true", help="one short pass on small files; asserts no target")
    parser.add_argument("--runs", type=int, default=7, help="repetitions of every figure (default 7)")
    parser.add_argument("--no-build", action="store_true", help="use the programs already built in build-bench/")
    parser.add_argument("--build-dir", help="build the programs in this build folder, configured already with "
                                            "-DOSTREL_BENCH=ON, instead of a Release build in build-bench/ "
                                            "(for the smoke pass: its figures then say nothing of a Release build)")
    parser.add_argument("--no-install", action="store_true", help="do not install missing Debian packages")
    parser.add_argument("--only", action="append", choices=PARTS,
                        help="measure only these parts (start: figures 1 and 5a; open: 2a to 2c and 5b; "
                             "long-line: 2d; typing: 3; tool: 4a to 4c and 6; find: 7; debug: 8); may be repeated")
    args = parser.parse_args()
    parts = args.only or PARTS
    runs = 1 if args.smoke else args.runs
    if not args.smoke and runs < 7:
        print(f"note: {runs} runs; the table's medians are meant to come from at least 7", file=sys.stderr)
    sizes = Sizes(args.smoke)

    if not args.no_install:
        install_missing_packages()
    if args.build_dir:
        use_build(args.build_dir)
    if not args.no_build:
        build(configure=not args.build_dir)

    everyone = programs()
    subjects = [p for p in everyone if p.available]
    skipped = [p for p in everyone if not p.available]
    if OSTREL_SETTINGS.exists():
        OSTREL_SETTINGS.unlink()  # left by an interrupted run; it would change Ostrel's start-up

    results = Results()
    with tempfile.TemporaryDirectory(prefix="ostrel-bench-files-") as folder, Xvfb() as x:
        folder = Path(folder)
        print(f"Generating the test files in {folder} ...", flush=True)
        files = {
            "small": write_c_file(folder / "small.c", sizes.small_lines),
            "big": write_c_file(folder / "big.c", sizes.big_lines),
            "tool_source": write_c_file(folder / "game.c", 20),
            "long_line": write_long_line_file(folder / "table.c", sizes.long_line_bytes),
            "project_source": write_make_project(folder / "project", sizes.project_lines),
        }
        # Figure 7 searches the toolchain's own headers and examples when OSTREL_BENCH_PCE_TOOLCHAIN
        # names its folder, else a generated tree of the same shape and size.
        toolchain = os.environ.get("OSTREL_BENCH_PCE_TOOLCHAIN")
        find_folders = ([Path(toolchain) / "include", Path(toolchain) / "examples"] if toolchain
                        else write_source_tree(folder / "sources", sizes.find_files, sizes.find_bytes))
        for run in range(1, runs + 1):
            results.repetition = run
            if "start" in parts:
                print(f"Run {run} of {runs}: start-up ...", flush=True)
                measure_start(results, subjects, x.display)
            if "open" in parts:
                print(f"Run {run} of {runs}: opening files ...", flush=True)
                measure_open(results, subjects, files, x.display)
            if "long-line" in parts:
                print(f"Run {run} of {runs}: the one-line file ...", flush=True)
                measure_long_line(results, subjects, files, sizes, x.display)
            if "typing" in parts:
                print(f"Run {run} of {runs}: typing ...", flush=True)
                measure_typing(results, files, sizes.keys, x.display)
                measure_other_keys(results, files, sizes, x.display)
            if "tool" in parts:
                print(f"Run {run} of {runs}: tool output ...", flush=True)
                measure_tool_output(results, everyone[0], files, sizes, x.display)
                measure_project_build(results, everyone[0], files, x.display)
                measure_rom_map(results, sizes, x.display)
            if "find" in parts:
                print(f"Run {run} of {runs}: find in files ...", flush=True)
                measure_find_in_files(results, find_folders, bool(toolchain), x.display)
            if "debug" in parts:
                print(f"Run {run} of {runs}: debugging ...", flush=True)
                measure_debugger(results, 3 if args.smoke else 20, x.display)
                measure_sprites(results, folder, 3 if args.smoke else 21, x.display)
            if "pictures" in parts:
                print(f"Run {run} of {runs}: pictures ...", flush=True)
                measure_pictures(results, folder, 3 if args.smoke else 21, x.display)
        big_size = files["big"].stat().st_size

    print()
    print(f"Ostrel benchmark{' (smoke pass)' if args.smoke else ''}: {machine_facts()}")
    print(f"Medians of {runs} interleaved run{'s' if runs > 1 else ''}; ratios are Ostrel's value over the "
          f"other's, the median of the runs' ratios. Big file: {sizes.big_lines:,} lines, "
          f"{big_size / 1e6:.1f} MB.")
    print()
    print(table(results, args.smoke, sizes))
    print()
    for program in skipped:
        print(f"- {program.label} is not installed: skipped.")
    for figure, key, reason in results.failures:
        print(f"- {LABELS.get(key, key)}, figure {figure}: {reason}")
    # A smoke pass exists to show that every part still runs: a failure of Ostrel or a floor fails it.
    own_failures = [f for f in results.failures if f[1] in ("ostrel", "qsci", "plain")]
    return 1 if own_failures else 0


if __name__ == "__main__":
    sys.exit(main())
