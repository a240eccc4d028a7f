#!/usr/bin/python3
"""A print system of a test's own: a CUPS scheduler on a socket in a folder of its own, with
printers whose jobs land as files in the folder's tray ("<printer>-<job id>.job", the bytes the
program sent). A program finds it through CUPS_SERVER (the socket); nothing of the machine's own
printing is used or changed.

From a shell (the window tests use it so):
  print_system.py start PRINTER...   starts it with those printers, the first the default one;
                                     prints the folder (the socket is FOLDER/cups.sock, the tray
                                     FOLDER/tray)
  print_system.py remove FOLDER PRINTER   takes a printer away, as a user who removes it
  print_system.py reject FOLDER PRINTER   makes a printer refuse jobs, as cupsreject does
  print_system.py stop FOLDER        ends the scheduler and removes the folder
"""
import getpass
import grp
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CUPSD = "/usr/sbin/cupsd"

# The backend of the test's printers: the job's bytes into the tray its device names.
BACKEND = """#!/bin/sh
[ $# -eq 0 ] && { echo 'direct kxtray "Unknown" "Test tray"'; exit 0; }
umask 022
tray=${DEVICE_URI#kxtray:}
if [ -n "$6" ]; then cat "$6"; else cat; fi >"$tray/$PRINTER-$1.part" &&
    mv "$tray/$PRINTER-$1.part" "$tray/$PRINTER-$1.job"
"""


def available():
    return os.access(CUPSD, os.X_OK) and shutil.which("lpadmin") is not None


def _env(folder):
    env = dict(os.environ)
    env["CUPS_SERVER"] = os.path.join(folder, "cups.sock")
    return env


def _admin(folder, *args, tool="lpadmin"):
    subprocess.run([tool, *args], env=_env(folder), check=True, timeout=60,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class PrintSystem:
    """A running scheduler: `socket` for CUPS_SERVER, `tray` where jobs land."""

    def __init__(self, printers):
        # Reachable for the scheduler's own user, who runs the backend and fills the tray: not
        # below a private temporary folder.
        self.folder = tempfile.mkdtemp(prefix="kx-print-", dir="/tmp")
        os.chmod(self.folder, 0o755)
        self.socket = os.path.join(self.folder, "cups.sock")
        self.tray = os.path.join(self.folder, "tray")
        for sub in ("spool", "cache", "state", "log", "tray", "bin/backend"):
            os.makedirs(os.path.join(self.folder, sub), mode=0o755, exist_ok=True)
        os.chmod(self.tray, 0o777)
        os.chmod(os.path.join(self.folder, "spool"), 0o777)
        backend = os.path.join(self.folder, "bin/backend/kxtray")
        with open(backend, "w") as f:
            f.write(BACKEND)
        os.chmod(backend, 0o755)
        # The scheduler starts every backend through its own launcher.
        os.symlink("/usr/lib/cups/daemon", os.path.join(self.folder, "bin/daemon"))
        shutil.copy("/usr/share/cups/mime/mime.types", self.folder)
        # The scheduler runs its backends as another user than root.
        user, group = ("lp", "lp") if os.geteuid() == 0 else (
            getpass.getuser(), grp.getgrgid(os.getegid()).gr_name)
        with open(os.path.join(self.folder, "cups-files.conf"), "w") as f:
            f.write(f"""FileDevice No
ServerRoot {self.folder}
RequestRoot {self.folder}/spool
CacheDir {self.folder}/cache
StateDir {self.folder}/state
TempDir {self.folder}/spool
AccessLog {self.folder}/log/access_log
ErrorLog {self.folder}/log/error_log
PageLog {self.folder}/log/page_log
Printcap {self.folder}/printcap
ServerBin {self.folder}/bin
DataDir /usr/share/cups
User {user}
Group {group}
""")
        with open(os.path.join(self.folder, "cupsd.conf"), "w") as f:
            f.write(f"""Listen {self.socket}
LogLevel info
Browsing No
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
""")
        self.proc = subprocess.Popen(
            [CUPSD, "-f", "-c", os.path.join(self.folder, "cupsd.conf"),
             "-s", os.path.join(self.folder, "cups-files.conf")],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        with open(os.path.join(self.folder, "pid"), "w") as f:
            f.write(str(self.proc.pid))
        self._wait_running()
        for name in printers:
            _admin(self.folder, "-p", name, "-E", "-v", f"kxtray:{self.tray}")
        if printers:
            _admin(self.folder, "-d", printers[0])

    def _wait_running(self):
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise RuntimeError(f"cupsd ended with {self.proc.returncode}")
            r = subprocess.run(["lpstat", "-r"], env=_env(self.folder), capture_output=True,
                               text=True, timeout=30)
            if "is running" in r.stdout and "not" not in r.stdout:
                return
            time.sleep(0.1)
        raise RuntimeError("cupsd did not start")

    def remove(self, name):
        _admin(self.folder, "-x", name)

    def reject(self, name):
        """The printer stays and refuses every job, as `cupsreject` leaves it."""
        _admin(self.folder, name, tool="cupsreject")

    def jobs(self, printer):
        """The jobs that landed in the tray for `printer`, oldest first."""
        names = [n for n in os.listdir(self.tray)
                 if n.startswith(printer + "-") and n.endswith(".job")]
        return sorted((os.path.join(self.tray, n) for n in names), key=os.path.getmtime)

    def stop(self):
        stop(self.folder)


def stop(folder):
    try:
        with open(os.path.join(folder, "pid")) as f:
            pid = int(f.read())
        os.kill(pid, signal.SIGTERM)
        for _ in range(100):
            try:
                os.kill(pid, 0)
            except OSError:
                break
            try:
                if os.waitpid(pid, os.WNOHANG)[0] == pid:
                    break
            except ChildProcessError:
                pass
            time.sleep(0.05)
    except (OSError, ValueError):
        pass
    shutil.rmtree(folder, ignore_errors=True)


def _main(argv):
    if len(argv) >= 2 and argv[1] == "start":
        system = PrintSystem(argv[2:])
        print(system.folder)
        # The scheduler outlives this command; stop ends it.
        return 0
    if len(argv) == 4 and argv[1] == "remove":
        _admin(argv[2], "-x", argv[3])
        return 0
    if len(argv) == 4 and argv[1] == "reject":
        _admin(argv[2], argv[3], tool="cupsreject")
        return 0
    if len(argv) == 3 and argv[1] == "stop":
        stop(argv[2])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(_main(sys.argv))
