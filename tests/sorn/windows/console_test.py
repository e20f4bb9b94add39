#!/usr/bin/env python3
"""The Windows console under Wine, driven from a pseudo-terminal: keys typed, the screen read back.

Usage: console_test.py <wine> <console_child.exe>

Wine gives a console program started on a pseudo-terminal a console backed by it: typed bytes
arrive as key events, and the console's screen is drawn on the terminal with ANSI sequences. This
driver types keys when the child asks for them and keeps a small model of the terminal's screen to
compare what the child drew. Every wait is bounded; a failure prints what was seen.
"""
import fcntl
import os
import pty
import re
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time

COLUMNS, ROWS = 80, 25
BOUND = 60  # seconds for anything to appear

CSI = re.compile(rb"\x1b\[([0-9;?]*)([ -/]*)([@-~])")
OSC = re.compile(rb"\x1b\][^\x07]*(\x07|\x1b\\)")


class Screen:
    """What a terminal of COLUMNS x ROWS shows after the bytes fed to it (the sequences Wine uses)."""

    def __init__(self):
        self.cells = [[" "] * COLUMNS for _ in range(ROWS)]
        self.row = self.col = 0
        self.pending = b""

    def line(self, row):
        return "".join(self.cells[row]).rstrip()

    def text(self):
        return "\n".join(self.line(r) for r in range(ROWS))

    def scroll(self):
        self.cells.pop(0)
        self.cells.append([" "] * COLUMNS)

    def down(self):
        if self.row == ROWS - 1:
            self.scroll()
        else:
            self.row += 1

    def put(self, byte):
        if self.col >= COLUMNS:
            self.col = 0
            self.down()
        self.cells[self.row][self.col] = chr(byte)
        self.col += 1

    def erase(self, row, start, end):
        for c in range(start, end):
            self.cells[row][c] = " "

    def sequence(self, params, final):
        numbers = [int(p) if p else 0 for p in params.lstrip("?").split(";")] if params else []
        n = numbers[0] if numbers and numbers[0] else 1
        if final == "H" or final == "f":
            self.row = min(ROWS, max(1, numbers[0] if numbers and numbers[0] else 1)) - 1
            self.col = min(COLUMNS, max(1, numbers[1] if len(numbers) > 1 and numbers[1] else 1)) - 1
        elif final == "A":
            self.row = max(0, self.row - n)
        elif final == "B":
            self.row = min(ROWS - 1, self.row + n)
        elif final == "C":
            self.col = min(COLUMNS - 1, self.col + n)
        elif final == "D":
            self.col = max(0, min(self.col, COLUMNS - 1) - n)
        elif final == "G":
            self.col = min(COLUMNS, n) - 1
        elif final == "d":
            self.row = min(ROWS, n) - 1
        elif final == "K":
            mode = numbers[0] if numbers else 0
            col = min(self.col, COLUMNS)
            if mode == 0:
                self.erase(self.row, col, COLUMNS)
            elif mode == 1:
                self.erase(self.row, 0, min(col + 1, COLUMNS))
            else:
                self.erase(self.row, 0, COLUMNS)
        elif final == "J":
            mode = numbers[0] if numbers else 0
            if mode == 0:
                self.erase(self.row, min(self.col, COLUMNS), COLUMNS)
                for r in range(self.row + 1, ROWS):
                    self.erase(r, 0, COLUMNS)
            else:
                for r in range(ROWS):
                    self.erase(r, 0, COLUMNS)
        elif final == "X":
            self.erase(self.row, self.col, min(COLUMNS, self.col + n))
        # Colours, modes, cursor visibility and the rest change nothing on the screen.

    def feed(self, data):
        data = OSC.sub(b"", self.pending + data)
        self.pending = b""
        i = 0
        while i < len(data):
            b = data[i]
            if b == 0x1B:
                m = CSI.match(data, i)
                if m:
                    self.sequence(m.group(1).decode(), m.group(3).decode())
                    i = m.end()
                    continue
                if i + 1 >= len(data) or (data[i + 1] == ord("[") and b"\x1b[" == data[i:]):
                    self.pending = data[i:]  # a sequence cut by the read
                    return
                if re.match(rb"\x1b\[[0-9;?]*[ -/]*$", data[i:]):
                    self.pending = data[i:]
                    return
                i += 2
                continue
            if b == 0x0D:
                self.col = 0
            elif b == 0x0A:
                self.down()
            elif b == 0x08:
                self.col = max(0, self.col - 1)
            elif b >= 0x20:
                self.put(b)
            i += 1


class Child:
    """The child under Wine on a pseudo-terminal of COLUMNS x ROWS."""

    def __init__(self, wine, exe, mode):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execvp(wine, [wine, exe, mode])
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        self.screen = Screen()
        self.seen = ""  # everything drawn, sequences taken out, for words that scroll away
        self.raw = b""

    def read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return True
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            return False
        if not data:
            return False
        self.raw += data
        self.screen.feed(data)
        self.seen += CSI.sub(b"", OSC.sub(b"", data)).decode("latin-1")
        return True

    def wait_for(self, word):
        end = time.time() + BOUND
        while word not in self.seen:
            if time.time() > end or not self.read(0.2):
                fail(f"no {word!r} from the child", self)

    def type(self, keys):
        os.write(self.fd, keys)

    def finish(self):
        end = time.time() + BOUND
        while time.time() < end and self.read(0.2):
            pass
        _, status = os.waitpid(self.pid, 0)
        return os.waitstatus_to_exitcode(status)


def fail(message, child=None):
    print("FAIL:", message)
    if child is not None:
        print("screen:\n" + child.screen.text())
        print("bytes:", child.raw[-2000:])
    sys.exit(1)


def expect(condition, message, child):
    if not condition:
        fail(message, child)


def keys(wine, exe):
    child = Child(wine, exe, "keys")
    child.wait_for("STEP1")
    child.type(b"\x1bOP\x01")  # F1, Ctrl+A
    child.wait_for("STEP2")
    expect("PRESSED=0\r\r\nLEFT=0\r\r\n" in child.seen, "a lone F1 and Ctrl+A make no key, and are taken", child)
    child.type(b"\x1bOPb")  # F1, b
    child.wait_for("STEP3")
    expect("PRESSED=1\r\r\nHEAD=98\r\r\nKEY=0:98" in child.seen, "F1 then b: b is the key, first in line", child)
    child.type(b"\x1bOP\x01c")  # F1, Ctrl+A, c
    child.wait_for("STEP4")
    expect("KEY=0:99" in child.seen, "GetKey passes over F1 and Ctrl+A", child)
    # Up, Enter, Delete, Page Up, Page Down, Home, End, Insert, Tab, Backspace, e acute (130 in the
    # console's code page 437), Escape.
    child.type(b"\x1b[A\r\x1b[3~\x1b[5~\x1b[6~\x1b[H\x1b[F\x1b[2~\t\x7f" + "é".encode() + b"\x1b")
    child.wait_for("END")
    got = re.findall(r"KEY=(\d+):(\d+)", child.seen.split("STEP4", 1)[1])
    wanted = [("8", "0"), ("1", "0"), ("5", "0"), ("2", "0"), ("3", "0"), ("12", "0"), ("13", "0"), ("14", "0"),
              ("7", "0"), ("6", "0"), ("0", "130"), ("4", "0")]
    expect(got == wanted, f"key classes {got}", child)
    expect(child.finish() == 0, "the child's exit status", child)


def screen(wine, exe):
    child = Child(wine, exe, "screen")
    child.wait_for("END")
    status = child.finish()
    s = child.screen
    lines = {r + 1: s.line(r) for r in range(ROWS)}
    wanted = {1: "top", 2: "", 3: "L   X", 4: "", 5: "         01", 6: "", 7: "SIZE=1:80x25", 8: "END",
              9: " " * 79 + "Z"}
    for row, text in wanted.items():
        expect(lines[row] == text, f"row {row} is {lines[row]!r}, not {text!r}", child)
    expect("hidden" not in child.seen, "printing while disabled", child)
    expect(status == 0, "the child's exit status", child)


def detached(wine, exe):
    with tempfile.TemporaryFile() as keys_file:
        keys_file.write(b"abc\r\n")
        keys_file.seek(0)
        run = subprocess.run([wine, exe, "detached"], stdin=keys_file, capture_output=True, timeout=BOUND)
    out = run.stdout.replace(b"\r", b"").decode("latin-1")
    if run.returncode != 0 or "PRESSED=0 KEY=15:x SIZE=0" not in out:
        fail(f"without a console: status {run.returncode}, output {out!r} {run.stderr[-500:]!r}")


def main():
    if len(sys.argv) != 3:
        fail(__doc__)
    wine, exe = sys.argv[1], sys.argv[2]
    for name, case in (("keys", keys), ("screen", screen), ("detached", detached)):
        case(wine, exe)
        print("ok:", name)


if __name__ == "__main__":
    main()
