"""Starts Pelvanor on the current X display, waits for its window, saves a picture of it, closes it.

Usage: screenshot.py <program> <output.png> [file]; the program opens the file (a project or data
file) as when it is named on the command line. Run under Xvfb with a black background (-br): the
picture is the screen cut to the part that is not black, which is the main window.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

from PIL import ImageGrab


def main():
    program, output, opened = sys.argv[1], sys.argv[2], sys.argv[3:4]
    with tempfile.TemporaryDirectory() as runtime, tempfile.TemporaryDirectory() as data:
        os.chmod(runtime, 0o700)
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


if __name__ == "__main__":
    main()
