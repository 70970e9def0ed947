#!/usr/bin/env python3
"""termsim's console on a pseudo-terminal, as a person uses it: completion of
command names, the history, "did you mean", a group name alone, Ctrl-C ending
a long wait (not the device), and `log follow` ending at a key press.

usage: console_pty_test.py TERMSIM
"""
import fcntl
import os
import pty
import re
import select
import subprocess
import sys
import tempfile
import termios
import time


class Console:
    def __init__(self, command, cwd, home):
        self.master, slave = pty.openpty()
        env = dict(os.environ, HOME=home, TERM="xterm")
        def own_terminal():
            # A session of its own with the pseudo-terminal as its controlling
            # terminal, so that Ctrl-C there is a SIGINT as on a real one.
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.process = subprocess.Popen(command + ["--rate", "100", "console"], stdin=slave, stdout=slave,
                                        stderr=slave, cwd=cwd, env=env, preexec_fn=own_terminal)
        os.close(slave)
        self.seen = ""

    def send(self, text):
        os.write(self.master, text.encode())

    def expect(self, pattern, timeout=20.0):
        """Reads until the pattern shows in what came since the last match."""
        deadline = time.monotonic() + timeout
        while True:
            found = re.search(pattern, self.seen)
            if found:
                self.seen = self.seen[found.end():]
                return found
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"no {pattern!r} in the console's output:\n{self.seen}")
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    chunk = os.read(self.master, 4096)
                except OSError:
                    chunk = b""
                if not chunk:
                    raise AssertionError(f"the console ended before {pattern!r}:\n{self.seen}")
                self.seen += chunk.decode("utf-8", "replace")

    def wait(self, timeout=20.0):
        return self.process.wait(timeout)


def main():
    command = [sys.argv[1]]
    with tempfile.TemporaryDirectory() as folder:
        console = Console(command, folder, folder)
        console.expect(r"termsim> ")

        # Tab completes a group's subcommand; the completed line runs.
        console.send("reg exp\t")
        console.send("HKLM\\Norvane out.reg --utf8\r")
        console.expect(r"OK\r?\n")
        assert os.path.exists(os.path.join(folder, "out.reg")), "the completed command ran"

        # The history: Up twice brings back the line before last; had it not,
        # the expectation after it would fail.
        console.send("reg set HKLM\\Hist n dword 7\r")
        console.expect(r"OK\r?\n")
        console.send("reg delete HKLM\\Hist n\r")
        console.expect(r"OK\r?\n")
        console.send("\x1b[A\x1b[A\r")
        console.expect(r"OK\r?\n")
        console.send("expect reg HKLM\\Hist n 7\r")
        console.expect(r"OK\r?\n")

        # A misspelt command and a group name alone.
        console.send("rge ls HKLM\r")
        console.expect(r'unknown command "rge"; did you mean reg\?')
        console.send("radio\r")
        console.expect(r"radio calls")
        console.expect(r"radio needs one of the words above")

        # Ctrl-C ends a long wait; the device runs on.
        console.send("wait 80000000\r")
        time.sleep(0.5)
        console.send("\x03")
        console.expect(r"console:\d+: interrupted", timeout=10)
        console.send("expect running Shell\r")
        console.expect(r"OK\r?\n")

        # And a wait for a program that does not end.
        console.send("start ProofApp sleep 80000000\r")
        console.expect(r"OK\r?\n")
        console.send("wait exit ProofApp 80000000\r")
        time.sleep(0.5)
        console.send("\x03")
        console.expect(r"console:\d+: interrupted", timeout=10)
        console.send("kill ProofApp\r")
        console.expect(r"OK\r?\n")

        # log follow shows new lines until a key is pressed.
        console.send("log follow KeyView\r")
        console.expect(r"following the log; press a key to stop")
        console.send("x")
        console.expect(r"followed the log: 0 lines shown")

        console.send("quit\r")
        console.expect(r"\d+ passed, 4 failed")
        status = console.wait()
        assert status == 1, f"exit status {status}"
        assert os.path.exists(os.path.join(folder, ".termsim_history")), "the history is kept"
    print("console: all checks passed")


if __name__ == "__main__":
    main()
