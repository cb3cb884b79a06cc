"""Starts Pelvanor on the current X display, waits for its window, saves a picture of it, closes it.

Usage: screenshot.py <program> <output.png> [file]; the program opens the file (a project or data
file) as when it is named on the command line. Run under Xvfb with a black background (-br): the
picture is the screen cut to the part that is not black, which is the main window.
The program and its engine run from a copy of the program folder with fresh settings whose news
check is off, so the picture never depends on the user's settings and nothing goes online.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from PIL import ImageGrab


def processes_of(executable):
    """The ids of the running processes of the executable file (by its full path)."""
    ids = []
    for entry in os.listdir("/proc"):
        try:
            if entry.isdigit() and os.readlink(f"/proc/{entry}/exe") == executable:
                ids.append(int(entry))
        except OSError:
            pass
    return ids


def end_engine(engine):
    """Gives the engine of the copied folder time to take its end request, then ends it."""
    for _ in range(100):
        if not processes_of(engine):
            return
        time.sleep(0.1)
    for pid in processes_of(engine):
        os.kill(pid, signal.SIGKILL)


def main():
    program, output, opened = sys.argv[1], sys.argv[2], sys.argv[3:4]
    with tempfile.TemporaryDirectory() as runtime, tempfile.TemporaryDirectory() as data, \
            tempfile.TemporaryDirectory() as folder:
        os.chmod(runtime, 0o700)
        for name in (program, os.path.join(os.path.dirname(program), "pelvanor64")):
            shutil.copy2(name, folder)
        program = os.path.join(folder, os.path.basename(program))
        with open(os.path.join(folder, "Pelvanor.in"), "w") as settings:
            settings.write("[news]\nshow=0\n")
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, XDG_DATA_HOME=data, QT_QPA_PLATFORM="xcb")
        process = subprocess.Popen([program, *opened], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            picture = None
            for _ in range(100):
                time.sleep(0.2)
                screen = ImageGrab.grab(xdisplay=os.environ["DISPLAY"])
                box = screen.convert("L").point(lambda v: 255 if v > 0 else 0).getbbox()
                if box and box[2] - box[0] > 400:
                    time.sleep(1.0)  # let the window finish painting
                    screen = ImageGrab.grab(xdisplay=os.environ["DISPLAY"])
                    picture = screen.crop(screen.convert("L").point(lambda v: 255 if v > 0 else 0).getbbox())
                    break
            if picture is None:
                sys.exit("screenshot: the main window did not appear")
            picture.save(output)
        finally:
            process.send_signal(signal.SIGTERM)
            process.wait(timeout=20)
            end_engine(os.path.join(folder, "pelvanor64"))


if __name__ == "__main__":
    main()
