"""The shared setup of the accessibility test: the real program under its own virtual X
server with a window manager, on its own D-Bus session bus and AT-SPI bus, read through
pyatspi; optionally the Orca screen reader on that bus. Nothing of the developer's session is
used or touched, and everything started here is ended on close."""

import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import tty

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={dir}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

LIBEXEC_DIRS = ("/usr/libexec", "/usr/lib/at-spi2-core", "/usr/lib/x86_64-linux-gnu")


def find_libexec(name):
    for folder in LIBEXEC_DIRS:
        path = os.path.join(folder, name)
        if os.access(path, os.X_OK):
            return path
    path = shutil.which(name)
    if path is None:
        raise RuntimeError(name + " is not installed")
    return path


def wait_until(predicate, timeout, step=0.1):
    """Calls predicate until it returns something true, or None after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = predicate()
        except Exception:  # the object asked may not be there yet
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            return None
        time.sleep(step)


class Session:
    def __init__(self, program):
        self.program = program
        self.work = tempfile.mkdtemp(prefix="vantorel-a11y-")
        self.processes = []
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        }
        for folder in ("home", "runtime", "config", "data", "cache", "bus"):
            os.makedirs(os.path.join(self.work, folder), mode=0o700)
        self.env.update(
            HOME=self.path("home"),
            XDG_RUNTIME_DIR=self.path("runtime"),
            XDG_CONFIG_HOME=self.path("config"),
            XDG_DATA_HOME=self.path("data"),
            XDG_CACHE_HOME=self.path("cache"),
        )
        self.app_process = None
        self.orca_log = None
        self.pty_fds = []

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    def spawn(self, name, argv, env=None, **kwargs):
        log = open(self.path(name + ".log"), "wb")
        process = subprocess.Popen(
            argv, env=env or self.env, stdout=log, stderr=subprocess.STDOUT,
            start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def log(self, name):
        try:
            with open(self.path(name + ".log"), errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    # The display, the window manager, the buses.
    def start(self):
        read_fd, write_fd = os.pipe()
        self.spawn("xvfb", ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "640x480x24",
                            "-nolisten", "tcp"], pass_fds=(write_fd,))
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            display = f.readline().strip()
        if not display:
            raise RuntimeError("Xvfb did not start: " + self.log("xvfb"))
        self.env["DISPLAY"] = ":" + display

        with open(self.path("bus.conf"), "w") as f:
            f.write(BUS_CONFIG.format(dir=self.path("bus")))
        read_fd, write_fd = os.pipe()
        self.spawn("dbus", ["dbus-daemon", "--config-file=" + self.path("bus.conf"),
                            "--nofork", "--print-address=%d" % write_fd], pass_fds=(write_fd,))
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            address = f.readline().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start: " + self.log("dbus"))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

        self.spawn("openbox", ["openbox", "--sm-disable"])
        if not wait_until(self.window_manager_ready, 10):
            raise RuntimeError("openbox did not start: " + self.log("openbox"))

        # The AT-SPI bus, with accessibility switched on for the session; its registry is
        # started by that bus on first use.
        self.spawn("atspi-bus", [find_libexec("at-spi-bus-launcher"), "--launch-immediately",
                                 "--a11y=1"])
        if not wait_until(self.atspi_address, 10):
            raise RuntimeError("the AT-SPI bus did not start: " + self.log("atspi-bus"))
        # pyatspi in this process reads the same session.
        os.environ.update(self.env)
        return self

    def window_manager_ready(self):
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                             capture_output=True, text=True).stdout
        return "window id #" in out

    def atspi_address(self):
        out = subprocess.run(
            ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
             "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
            env=self.env, capture_output=True, text=True, timeout=5)
        return out.stdout.strip() if out.returncode == 0 else None

    def start_program(self, **extra_env):
        env = dict(self.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   **extra_env)
        self.app_process = self.spawn("program", [self.program], env=env)
        return self.app_process

    def stop_program(self):
        if self.app_process is not None and self.app_process.poll() is None:
            self.app_process.terminate()
            try:
                self.app_process.wait(5)
            except subprocess.TimeoutExpired:
                self.app_process.kill()
        self.app_process = None

    # Orca with the private HOME and XDG folders, so no user settings are read or written.
    # Its speech goes nowhere: Speech Dispatcher cannot be spawned (SPEECHD_CMD names nothing)
    # nor reached, so no sound device is needed; Orca still logs each SPEECH OUTPUT line.
    # Orca writes its debug file through a block buffer, so a line can wait there for
    # seconds; a terminal gets each line at once. So the debug file is a pseudo-terminal,
    # and a thread copies what comes out of it into orca-debug.txt.
    # Orca looks for the user's other Orcas with pgrep, over the whole machine: it refuses to
    # start beside one, and with --replace kills it, a user's own screen reader or another
    # test's. Its PATH here begins with a pgrep that finds none.
    def start_orca(self):
        self.orca_log = self.path("orca-debug.txt")
        os.makedirs(self.path("bin"))
        with open(self.path("bin", "pgrep"), "w") as f:
            f.write("#!/bin/sh\n# No other Orca is this session's.\nexit 1\n")
        os.chmod(self.path("bin", "pgrep"), 0o755)
        master, slave = os.openpty()
        tty.setraw(slave)
        self.pty_fds = [master, slave]
        copier = threading.Thread(target=self.copy_orca_log, args=(master,), daemon=True)
        copier.start()
        env = dict(self.env, SPEECHD_CMD=self.path("no-speech-dispatcher"),
                   SPEECHD_ADDRESS="unix_socket:" + self.path("no-speechd.sock"),
                   GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1",
                   PATH=self.path("bin") + os.pathsep + self.env["PATH"])
        self.spawn("orca", ["orca", "--debug-file=" + os.ttyname(slave)], env=env)
        return self.orca_log

    def copy_orca_log(self, master):
        with open(self.orca_log, "wb") as out:
            while True:
                try:
                    data = os.read(master, 65536)
                except OSError:
                    return
                if not data:
                    return
                out.write(data)
                out.flush()

    def orca_lines(self):
        try:
            with open(self.orca_log, encoding="utf-8", errors="replace") as f:
                return f.read().splitlines()
        except (OSError, TypeError):
            return []

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=10)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in reversed(self.processes):
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        for fd in self.pty_fds:
            os.close(fd)
        shutil.rmtree(self.work, ignore_errors=True)

