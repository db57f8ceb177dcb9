#!/usr/bin/python3
"""What OpenCV's writer stores, through the plain and the guarded table, with
GStreamer's plugins as the machine has them and hidden from the process. Not
a timing: each case counts the frames in the file it left (ffprobe
-count_frames) and what the calls answered. bench/RESULTS.md keeps one run.

    /usr/bin/python3 bench/writer_backends.py build/src

Each case runs in a child of its own with a bound of 30 s, since GStreamer's
writer has been seen never to return from a write. The plugins are hidden by
pointing GST_PLUGIN_SYSTEM_PATH_1_0 and GST_PLUGIN_SYSTEM_PATH at an empty
folder (either alone was enough; a scratch GST_REGISTRY_1_0 alone was not).
Prints one Markdown table.
"""
import ctypes
import glob
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np

# name: (path, fourcc, fps, width, height, frames written)
CASES = {
    "10 frames at 1e-6 fps": ("a.avi", "MJPG", 1e-6, 64, 48, 10),
    "MJPG 65534x8": ("b.avi", "MJPG", 25, 65534, 8, 3),
    "XVID 10000x8": ("c.avi", "XVID", 25, 10000, 8, 3),
    "lower-case mjpg 70000x8": ("d.avi", "mjpg", 25, 70000, 8, 1),
    "run%d/f.png, run1/ present": ("run%d/f.png", "png ", 1, 64, 48, 3),
    "3 frames into one.png": ("one.png", "png ", 1, 64, 48, 3),
}


class ImageInfo(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int32), ("depth", ctypes.c_int32), ("channels", ctypes.c_int32),
                ("width", ctypes.c_int32), ("height", ctypes.c_int32), ("continuous", ctypes.c_uint8),
                ("reserved", ctypes.c_uint8 * 3), ("data", ctypes.c_void_p)]


class KorvaneError(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int32), ("slot", ctypes.c_int32), ("opencvCode", ctypes.c_int32),
                ("line", ctypes.c_int32), ("message", ctypes.c_char_p), ("function", ctypes.c_char_p),
                ("file", ctypes.c_char_p)]


def stored(path):
    files = sorted(glob.glob("run*/*")) if "%" in path else ([path] if os.path.exists(path) else [])
    if not files:
        return "no file"
    if path.endswith(".png"):
        return ", ".join(files)
    probe = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                            "stream=width,height,nb_read_frames", "-of", "csv=p=0", path],
                           capture_output=True, text=True).stdout.strip()
    return f"{os.path.getsize(path)} bytes" + (f", {probe.replace(',', ' ')} (w h frames)" if probe else "")


def child(library_dir, table_kind, case):
    """Runs one case in this process and prints its row's cell."""
    path, code, fps, width, height, frames = CASES[case]
    os.makedirs("run1", exist_ok=True)
    if table_kind == "plain":
        library = ctypes.CDLL(os.path.join(library_dir, "libKorvane64.so"))
        create = library.CreateInstance
    else:
        library = ctypes.CDLL(os.path.join(library_dir, "libKorvane64Guarded.so"))
        create = library.CreateGuardedInstance
    table = (ctypes.c_void_p * 25)()
    assert create(table, 25) == 25
    processor = ctypes.c_void_p(table[0])
    entry = ctypes.CFUNCTYPE
    open_writer = entry(ctypes.c_bool, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int32, ctypes.c_double,
                        ctypes.c_int32, ctypes.c_int32, ctypes.c_bool)(table[7])
    close_writer = entry(None, ctypes.c_void_p)(table[8])
    write_image = entry(None, ctypes.c_void_p, ctypes.POINTER(ImageInfo))(table[10])
    release = entry(None, ctypes.c_void_p)(table[1])

    def refused():
        if table_kind == "plain":
            return 0
        error = KorvaneError()
        library.TakeLastError(processor, ctypes.byref(error))
        return error.kind == 5

    fourcc = sum(ord(c) << (8 * i) for i, c in enumerate(code))
    opened = open_writer(processor, path.encode(), fourcc, fps, width, height, True)
    answer = "true" if opened else ("refused" if refused() else "false")
    pixels = np.full((height, width, 3), 90, np.uint8)
    image = ImageInfo(16, 0, 3, width, height, 1, (ctypes.c_uint8 * 3)(), pixels.ctypes.data)
    refusals = 0
    for _ in range(frames):
        write_image(processor, ctypes.byref(image))
        refusals += refused()
    close_writer(processor)
    release(processor)
    writes = f"{frames} writes" + (f", {refusals} refused" if refusals else "")
    print(f"{answer}; {writes}; {stored(path)}")


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--child":
        child(*sys.argv[2:])
        return
    library_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/src")
    empty = tempfile.mkdtemp(prefix="no-gstreamer-")
    hidden = dict(os.environ, GST_PLUGIN_SYSTEM_PATH_1_0=empty, GST_PLUGIN_SYSTEM_PATH=empty,
                  GST_REGISTRY_1_0=os.path.join(empty, "registry.bin"))
    columns = [("plain", "with"), ("guarded", "with"), ("plain", "hidden"), ("guarded", "hidden")]
    print("| case | " + " | ".join(f"{t} table, plugins {p}" for t, p in columns) + " |")
    print("|---" * (len(columns) + 1) + "|")
    for case in CASES:
        cells = []
        for table_kind, plugins in columns:
            environment = dict(os.environ if plugins == "with" else hidden, OPENCV_LOG_LEVEL="SILENT")
            with tempfile.TemporaryDirectory(prefix="writer-backends-") as work:
                try:
                    run = subprocess.run([sys.executable, os.path.abspath(__file__), "--child", library_dir,
                                          table_kind, case], cwd=work, env=environment, capture_output=True,
                                         text=True, timeout=30)
                    cells.append(run.stdout.strip() or f"exit {run.returncode}")
                except subprocess.TimeoutExpired:
                    left = os.path.join(work, CASES[case][0])
                    size = f"{os.path.getsize(left)} bytes" if os.path.exists(left) else "no file"
                    cells.append(f"no return in 30 s; {size}")
        print(f"| {case} | " + " | ".join(cells) + " |")
    shutil.rmtree(empty)


if __name__ == "__main__":
    main()
