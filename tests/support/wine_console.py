"""A Windows console program under Wine, driven from a pseudo-terminal: keys typed, the screen read.

Wine gives a console program started on a pseudo-terminal a console backed by it: typed bytes
arrive as key events, and the console's screen is drawn on the terminal with ANSI sequences. A
Child types keys when the program asks for them and keeps a small model of the terminal's screen,
so a test can compare what the program drew. Every wait is bounded; a failure prints what was seen
and ends the test.
"""
import codecs
import fcntl
import os
import pty
import re
import select
import signal
import struct
import sys
import termios
import time

COLUMNS, ROWS = 80, 25  # the terminal's size unless a Child is given another
BOUND = 600  # seconds for anything to appear: Wine on a busy machine may take many

CSI = re.compile(rb"\x1b\[([0-9;?]*)([ -/]*)([@-~])")
OSC = re.compile(rb"\x1b\][^\x07]*(\x07|\x1b\\)")


def drawn(data):
    """The text in bytes written to the terminal, sequences taken out; a move of the cursor to the
    right stands for as many blanks, as Wine draws runs of blanks so."""
    def blanks(m):
        count = m.group(1) or b"1"
        return b" " * int(count) if m.group(3) == b"C" and count.isdigit() else b""
    return CSI.sub(blanks, OSC.sub(b"", data))


def utf8_length(lead):
    """Bytes of the UTF-8 character that begins with lead; 1 for a byte that begins none."""
    for length, mask, bits in ((2, 0xE0, 0xC0), (3, 0xF0, 0xE0), (4, 0xF8, 0xF0)):
        if lead & mask == bits:
            return length
    return 1


class Screen:
    """What a terminal of columns x rows shows after the bytes fed to it (the sequences Wine uses).
    Wine writes UTF-8: a character takes one cell whatever its bytes. Like the terminals it stands
    for, it wraps at the character after the last column, not at the last column itself."""

    def __init__(self, columns=COLUMNS, rows=ROWS):
        self.columns, self.rows = columns, rows
        self.cells = [[" "] * columns for _ in range(rows)]
        self.row = self.col = 0
        self.pending = b""

    def line(self, row):
        return "".join(self.cells[row]).rstrip()

    def text(self):
        return "\n".join(self.line(r) for r in range(self.rows))

    def scroll(self):
        self.cells.pop(0)
        self.cells.append([" "] * self.columns)

    def down(self):
        if self.row == self.rows - 1:
            self.scroll()
        else:
            self.row += 1

    def put(self, char):
        if self.col >= self.columns:
            self.col = 0
            self.down()
        self.cells[self.row][self.col] = char
        self.col += 1

    def erase(self, row, start, end):
        for c in range(start, end):
            self.cells[row][c] = " "

    def sequence(self, params, final):
        numbers = [int(p) if p else 0 for p in params.lstrip("?").split(";")] if params else []
        n = numbers[0] if numbers and numbers[0] else 1
        if final == "H" or final == "f":
            self.row = min(self.rows, max(1, numbers[0] if numbers and numbers[0] else 1)) - 1
            self.col = min(self.columns, max(1, numbers[1] if len(numbers) > 1 and numbers[1] else 1)) - 1
        elif final == "A":
            self.row = max(0, self.row - n)
        elif final == "B":
            self.row = min(self.rows - 1, self.row + n)
        elif final == "C":
            self.col = min(self.columns - 1, self.col + n)
        elif final == "D":
            self.col = max(0, min(self.col, self.columns - 1) - n)
        elif final == "G":
            self.col = min(self.columns, n) - 1
        elif final == "d":
            self.row = min(self.rows, n) - 1
        elif final == "K":
            mode = numbers[0] if numbers else 0
            col = min(self.col, self.columns)
            if mode == 0:
                self.erase(self.row, col, self.columns)
            elif mode == 1:
                self.erase(self.row, 0, min(col + 1, self.columns))
            else:
                self.erase(self.row, 0, self.columns)
        elif final == "J":
            mode = numbers[0] if numbers else 0
            if mode == 0:
                self.erase(self.row, min(self.col, self.columns), self.columns)
                for r in range(self.row + 1, self.rows):
                    self.erase(r, 0, self.columns)
            else:
                for r in range(self.rows):
                    self.erase(r, 0, self.columns)
        elif final == "X":
            self.erase(self.row, self.col, min(self.columns, self.col + n))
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
            if b >= 0x80:
                n = utf8_length(b)
                if i + n > len(data):
                    self.pending = data[i:]  # a character cut by the read
                    return
                self.put(data[i:i + n].decode("utf-8", "replace")[0])
                i += n
                continue
            if b == 0x0D:
                self.col = 0
            elif b == 0x0A:
                self.down()
            elif b == 0x08:
                self.col = max(0, self.col - 1)
            elif b >= 0x20:
                self.put(chr(b))
            i += 1


class Child:
    """A program under Wine on a pseudo-terminal of columns x rows, in the folder cwd."""

    def __init__(self, wine, exe, *args, cwd=None, columns=COLUMNS, rows=ROWS):
        exe = os.path.abspath(exe)  # from the test's folder, not the child's
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            if cwd is not None:
                os.chdir(cwd)
            os.execvp(wine, [wine, exe, *args])
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.screen = Screen(columns, rows)
        self.seen = ""  # everything drawn (see drawn), for words that scroll away
        self.mark = 0  # where in seen the next wait_for looks from
        self.raw = b""
        self.ended = False
        self.decoder = codecs.getincrementaldecoder("utf-8")("replace")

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
        self.seen += self.decoder.decode(drawn(data))
        return True

    def wait_for(self, pattern):
        """Waits until pattern (a text or a compiled expression) is drawn after the last one waited
        for; returns the match of an expression."""
        end = time.time() + BOUND
        while True:
            if isinstance(pattern, str):
                at = self.seen.find(pattern, self.mark)
                if at >= 0:
                    self.mark = at + len(pattern)
                    return None
            else:
                m = pattern.search(self.seen, self.mark)
                if m:
                    self.mark = m.end()
                    return m
            if time.time() > end or not self.read(0.2):
                fail(f"no {getattr(pattern, 'pattern', pattern)!r} from the child", self)

    def type(self, keys):
        os.write(self.fd, keys)

    def finish(self):
        """Reads to the end of the child's output and returns its exit status; a child that does not
        end within the bound is killed and the test fails."""
        end = time.time() + BOUND
        while time.time() < end and self.read(0.2):
            pass
        while time.time() < end:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.ended = True
                return os.waitstatus_to_exitcode(status)
            self.read(0.05)
        fail("the child did not end", self)

    def kill(self):
        if not self.ended:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
            self.ended = True


def fail(message, child=None):
    """Ends the test with what was seen; a child still running is ended first."""
    print("FAIL:", message)
    if child is not None:
        child.kill()
        print("screen:\n" + child.screen.text())
        print("bytes:", child.raw[-2000:])
    sys.exit(1)


def expect(condition, message, child=None):
    if not condition:
        fail(message, child)
