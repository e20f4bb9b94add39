#!/usr/bin/env python3
"""vexa_test.exe's menu on a Windows console under Wine, against printer_sim.exe over TCP, and
Escape heard while a named pipe given as the sequence file holds the run.

Usage: menu_console_test.py <wine> <vexa_test.exe> <printer_sim.exe> <pipe_writer.exe>

The program runs on a pseudo-terminal, where Wine gives it a console (tests/support/wine_console.py);
keys are typed when it asks for them and the screen is read back. The texts waited for are ASCII:
how Wine shows the local character set's accented letters depends on the machine's locale.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from wine_console import BOUND, Child, expect, fail  # noqa: E402

ENTER, ESC, PAGE_DOWN = b"\r", b"\x1b", b"\x1b[6~"
MENU = re.compile(r"Opci.{1,2}n: ")  # the menu's prompt, its accented letter as Wine draws it
PROMPT_ROW = r"Opci.{1,2}n:"  # the prompt's row as the screen keeps it, without the trailing blank
STATUS_QUERY = "Obtener estado actual de la impresora fiscal 2G"  # ConsultarEstado, 2A
# The start-up: status, status (one sequence number skipped), version, the waiting-state time-out.
STARTUP = ["2A", "2A", "7F", "AD"]


class Process:
    """A program under Wine with pipes, until its standard input ends; the lines it wrote."""

    def __init__(self, wine, exe, *args):
        self.name = os.path.basename(exe)
        self.process = subprocess.Popen([wine, exe, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
        self.lines = []
        self.changed = threading.Condition()
        self.collector = threading.Thread(target=self.collect, daemon=True)
        self.collector.start()

    def collect(self):
        for line in self.process.stdout:
            with self.changed:
                self.lines.append(line.decode("latin-1").rstrip("\r\n"))
                self.changed.notify_all()

    def wait(self, ready):
        with self.changed:
            if not self.changed.wait_for(lambda: ready(self.lines), BOUND):
                fail(f"{self.name}: {self.lines}")
            return list(self.lines)

    def end(self):
        """Ends the program's input; its exit status."""
        self.process.stdin.close()
        status = self.process.wait(BOUND)
        self.collector.join(BOUND)
        return status


class Simulator(Process):
    """printer_sim.exe on a loopback TCP port; the commands it got."""

    def __init__(self, wine, exe):
        super().__init__(wine, exe, "tcp", "--until-eof")
        first = self.wait(lambda lines: lines)[0].split()
        if first[:1] != ["tcp"]:
            fail(f"printer_sim did not start: {first}")
        self.port = first[1]

    @staticmethod
    def received(lines):
        """The commands in printer_sim's lines, each as its code and its fields ("<< 2A [32] f|g"); a
        frame sent again for a late answer ("<< 2A [32] again f|g") ran once and is left out."""
        words = [line[3:].split(" ", 2) for line in lines if line.startswith("<< ") and "] again" not in line]
        return [(w[0], w[2] if len(w) > 2 else "") for w in words]

    def commands(self, count):
        """The commands received, once there are count."""
        return self.received(self.wait(lambda lines: len(self.received(lines)) >= count))

    def end(self):
        """Ends printer_sim; its exit status and every command it received."""
        return super().end(), self.received(self.lines)


def option_code(child, title):
    """The menu code shown before a title on the screen."""
    for row in range(len(child.screen.cells)):
        m = re.match(r"\s+([0-9A-Fa-f]+) - " + re.escape(title) + "$", child.screen.line(row))
        if m:
            return m.group(1).encode()
    fail(f"no {title!r} on the menu", child)


def answer(child, prompt, keys):
    child.wait_for(prompt)
    child.type(keys)


def run(wine, vexa_test, printer_sim, case, size=(80, 25)):
    """The program started against the simulator up to its menu on a console of size (columns,
    rows), the case, and Escape at the menu; the printer gets the start-up and then the commands the
    case returns, no more."""
    sim = Simulator(wine, printer_sim)
    folder = tempfile.mkdtemp(prefix="menu-", dir=os.environ.get("VEXA_TEST_TMP"))
    try:
        child = Child(wine, vexa_test, "ethernet", "127.0.0.1:" + sim.port, cwd=folder, columns=size[0],
                      rows=size[1])
        child.wait_for(MENU)
        expect([code for code, _ in sim.commands(len(STARTUP))] == STARTUP, f"the start-up: {sim.lines}", child)
        sent = case(child, folder)
        answer(child, MENU, ESC)
        expect(child.finish() == 0, "Escape at the menu ends the program with status 0", child)
    finally:
        status, commands = sim.end()
        shutil.rmtree(folder, ignore_errors=True)
    expect(status == 0, "printer_sim's exit status")
    expect(commands[len(STARTUP):] == sent, f"the commands sent: {commands}")


def pages(child, folder):
    """Every page takes the console's rows exactly, also where a line fills the whole width (the
    console wraps as soon as the last column is written): the header on the first row, the
    separator on the second, the prompt on the last, whatever page is shown."""
    screen = child.screen
    header = re.compile(r"eth@127\.0\.0\.1:\d+ +\S.* P.gina (\d+)/(\d+)$")
    count, full_width = None, []
    page = 1
    while True:
        m = header.match(screen.line(0))
        expect(m and len(screen.line(0)) == screen.columns, f"page {page}: the header on the first row", child)
        expect((int(m.group(1)), int(m.group(2))) == (page, count or int(m.group(2))), f"page {page}'s number", child)
        count = int(m.group(2))
        expect(screen.line(1) == "-" * screen.columns, f"page {page}: the separator on the second row", child)
        expect(re.fullmatch(PROMPT_ROW, screen.line(screen.rows - 1)), f"page {page}: the prompt on the last row", child)
        full_width += [screen.line(r) for r in range(2, screen.rows - 1) if len(screen.line(r)) == screen.columns]
        child.type(PAGE_DOWN)
        if page == count:
            break
        page += 1
        child.wait_for(f"gina {page}/{count}")
        child.wait_for(MENU)
    # Round to the first page, whose prompt the run waits for.
    child.wait_for(f"gina 1/{count}")
    expect(count > 1, "more than one page", child)
    expect(full_width, "an option line as wide as the console, on one of the pages", child)
    return []


def command(child, folder):
    """At the menu, a command chosen by its code (on the first page): its field typed, its result
    shown, then a key back to the menu."""
    child.type(option_code(child, STATUS_QUERY) + ENTER)
    child.wait_for("ConsultarEstado - " + STATUS_QUERY)
    answer(child, "[NoDocumento]: ", b"81" + ENTER)
    child.wait_for("Resultado:")
    child.wait_for("volver al men")
    screen = child.screen.text()
    for shown in ("Estado de impresora: OK", "Estado fiscal: OK",
                  # The answer decoded: the code of the document in course shown by its name.
                  r"Comprobante en curso +NoDocumento"):
        expect(re.search(shown, screen), f"{shown!r} in the result", child)
    child.type(b"x")
    return [("2A", "81")]


def recording_and_log(child, folder):
    """The operations log and a recorded sequence are text files, with CR LF line ends; the
    recording reads back and runs."""
    def read(name):
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()

    child.type(b"L" + ENTER)
    answer(child, "Archivo: ", b"ops.log" + ENTER)
    answer(child, "volver al men", b"x")
    # Recording: the command chosen is written down, not sent, and no key is asked for after it.
    answer(child, MENU, b"R" + ENTER)
    answer(child, "Secuencia abierta", b"x")
    child.wait_for(MENU)
    child.type(option_code(child, STATUS_QUERY) + ENTER)
    answer(child, "[NoDocumento]: ", b"81" + ENTER)
    answer(child, MENU, b"R" + ENTER)
    answer(child, "Archivo: ", b"rec.seq" + ENTER)
    answer(child, 'Secuencia grabada en "rec.seq"', b"x")
    expect(read("rec.seq") == b"*\x1c81\r\n", f"the recording: {read('rec.seq')!r}", child)

    answer(child, MENU, b"S" + ENTER)
    answer(child, "Archivo: ", b"rec.seq" + ENTER)
    answer(child, "Repeticiones: ", ENTER)
    answer(child, "Ignorar errores: ", ENTER)
    answer(child, 'Secuencia en "rec.seq" ejecutada con', b"x")

    log = read("ops.log")
    expect(log.endswith(b"\r\n") and log.count(b"\n") == log.count(b"\r\n") > 1,
           f"the log's lines end in CR LF: {log[-300:]!r}", child)
    expect(b"TrelkPacketProtocol" in log, f"the log traces the command: {log[-300:]!r}", child)
    return [("2A", "81")]  # the recording played


def names(child, folder):
    """A name with accents typed at the "Archivo:" prompt, and one completed with TAB, each run the
    file of that name (as every tool names it) and are shown as typed."""
    os.mkdir(os.path.join(folder, "lst"))
    for name in ("año.seq", os.path.join("lst", "café ñ.seq")):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"*\x1c81\n")
    for n, (keys, shown) in enumerate((("año.seq", "año.seq"), ("lst/caf\t", "lst/café ñ.seq"))):
        if n > 0:
            child.wait_for(MENU)
        child.type(b"S" + ENTER)
        answer(child, "Archivo: ", keys.encode())
        child.wait_for(shown)
        child.type(ENTER)
        answer(child, "Repeticiones: ", ENTER)
        answer(child, "Ignorar errores: ", ENTER)
        answer(child, f'Secuencia en "{shown}" ejecutada con', b"x")
    return [("2A", "81")] * 2


def held_pipe(wine, vexa_test, printer_sim, pipe_writer):
    """A named pipe as the sequence file, opened once: while its writer holds it without writing,
    Escape ends the run (status 1) before anything is sent after the start-up."""
    sim = Simulator(wine, printer_sim)
    name = f"vexa_test_held_{os.getpid()}"
    writer = Process(wine, pipe_writer, name)
    folder = tempfile.mkdtemp(prefix="pipe-", dir=os.environ.get("VEXA_TEST_TMP"))
    try:
        writer.wait(lambda lines: "ready" in lines)
        child = Child(wine, vexa_test, "ethernet", "127.0.0.1:" + sim.port, "\\\\.\\pipe\\" + name, cwd=folder)
        writer.wait(lambda lines: len(lines) > 1)
        expect(writer.lines[1] == "connected", f"the program opens the pipe: {writer.lines}", child)
        child.type(ESC)
        child.wait_for("Secuencia cancelada por el usuario.")
        expect(child.finish() == 1, "Escape ends the run with status 1", child)
        expect(writer.process.poll() is None, "the writer still holds the pipe", child)
    finally:
        writer_status = writer.end()
        status, commands = sim.end()
        shutil.rmtree(folder, ignore_errors=True)
    expect(writer_status == 0, f"pipe_writer's exit status: {writer_status}")
    expect(status == 0, "printer_sim's exit status")
    expect([code for code, _ in commands] == STARTUP, f"the commands sent: {commands}")


def main():
    if len(sys.argv) != 5:
        fail(__doc__)
    wine, vexa_test, printer_sim, pipe_writer = sys.argv[1:]
    started = time.time()
    for name, case, size in (("pages at 80x25", pages, (80, 25)), ("pages at 95x30", pages, (95, 30)),
                             ("command", command, (80, 25)), ("recording and log", recording_and_log, (80, 25)),
                             ("names with accents", names, (80, 25))):
        run(wine, vexa_test, printer_sim, case, size)
        print(f"ok: {name} ({time.time() - started:.1f} s)")
    held_pipe(wine, vexa_test, printer_sim, pipe_writer)
    print(f"ok: a held pipe ({time.time() - started:.1f} s)")


if __name__ == "__main__":
    main()
