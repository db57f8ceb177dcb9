#!/usr/bin/python3
"""The Python binding's image operations against python3-opencv doing the same
work, at 640x480 and 1920x1080, with OpenCV at one thread.

    KORVANE64_LIBRARY=build-bench/src/libKorvane64.so PYTHONPATH=hosts/python \
        /usr/bin/python3 bench/python_ops_bench.py [--json FILE] [--rounds N]

Per operation and size, these calls are timed side by side: cv2's function,
cv2's function followed by a copy of its result (the default's reference),
the binding's default (an array of its own), the binding with borrow=True (a
view, no copy), a copy of that result alone (what the default adds to
borrow=True, warm in the cache), the bare table entry through ctypes with a
record filled beforehand (the library's own time plus one ctypes call: the
floor of any Python host), and, when the binding runs on the guarded table,
borrow=True on the plain table (what the guard and its error check cost).
Each round times a block of calls of each, in an order that rotates from
round to round; every figure is the median over the rounds of a block's time
per call. cv2 and the library share one OpenCV in the
process, so cv2.setNumThreads(1) limits the library's pool as well.

label_components and detect_qr have no single cv2 function doing the same
work (the library paints every component with boxes, centres and numbers, and
reads QR codes with fallback readers), so the bare table entry is their
reference.

The goal per call: borrow=True at most cv2 + 3 us, and the default at most
cv2 followed by a copy + 3 us (the bare entry, and the bare entry plus the
warm copy, where cv2 has no such call).
"""

import argparse
import ctypes
import json
import os
import statistics
import sys
import time

import cv2
import numpy as np

from korvane64 import Processor
from korvane64._records import IMAGE_INFO_LAYOUT, ImageInfo, QrCodeResult

SIZES = {"640x480": (480, 640), "1920x1080": (1080, 1920)}
BUDGET_US = 3.0
BLOCK_SECONDS = 0.002


def scene(height, width, seed):
    """8-bit colour frame: noise under a few filled circles, as a camera's frame might have."""
    rng = np.random.default_rng(seed)
    frame = rng.integers(0, 256, (height, width, 3), dtype=np.uint8)
    for _ in range(12):
        centre = (int(rng.integers(0, width)), int(rng.integers(0, height)))
        colour = tuple(int(v) for v in rng.integers(0, 256, 3))
        cv2.circle(frame, centre, int(rng.integers(height // 20, height // 6)), colour, cv2.FILLED)
    return frame


def bare_call(processor, entry, image, *extra):
    """The table entry called through ctypes on a record filled before the call."""
    function = processor._entries[entry]
    pointer = processor._processor
    channels = 1 if image.ndim == 2 else image.shape[2]
    header = (8 * (channels - 1), 0, channels, image.shape[1], image.shape[0], 1, image.ctypes.data)
    info = ImageInfo()
    pack = IMAGE_INFO_LAYOUT.pack_into

    def call():
        pack(info, 0, *header)
        function(pointer, info, *extra)
    return call


def cases(p, colour, gray, binary):
    """Operation -> (input, cv2's call or None, binding call taking borrow, bare call)."""
    low, high = (30, 60, 90), (220, 250, 200)
    low_bgr, high_bgr = tuple(reversed(low)), tuple(reversed(high))
    bounds = [(ctypes.c_uint8 * 3)(*low), (ctypes.c_uint8 * 3)(*high)]
    qr = QrCodeResult()  # every drawing option off
    return {
        "flip_vertical": (lambda: cv2.flip(colour, 0), lambda b: p.flip_vertical(colour, borrow=b),
                          bare_call(p, "FlipVertical", colour)),
        "flip_horizontal": (lambda: cv2.flip(colour, 1), lambda b: p.flip_horizontal(colour, borrow=b),
                            bare_call(p, "FlipHorizontal", colour)),
        "invert": (lambda: cv2.bitwise_not(colour), lambda b: p.invert(colour, borrow=b),
                   bare_call(p, "Invert", colour)),
        "dilate": (lambda: cv2.dilate(colour, None), lambda b: p.dilate(colour, borrow=b),
                   bare_call(p, "Dilate", colour)),
        "erode": (lambda: cv2.erode(colour, None), lambda b: p.erode(colour, borrow=b),
                  bare_call(p, "Erode", colour)),
        "to_gray": (lambda: cv2.cvtColor(colour, cv2.COLOR_BGR2GRAY), lambda b: p.to_gray(colour, borrow=b),
                    bare_call(p, "ToGray", colour)),
        "threshold_otsu": (lambda: cv2.threshold(gray, 0, 255, cv2.THRESH_OTSU | cv2.THRESH_BINARY)[1],
                           lambda b: p.threshold_otsu(gray, borrow=b), bare_call(p, "ThresholdOtsu", gray)),
        "threshold_fixed": (lambda: cv2.threshold(colour, 100, 255, cv2.THRESH_BINARY)[1],
                            lambda b: p.threshold_fixed(colour, 100, borrow=b),
                            bare_call(p, "ThresholdFixed", colour, 100)),
        "mask_in_range": (lambda: cv2.inRange(colour, low_bgr, high_bgr),
                          lambda b: p.mask_in_range(colour, low, high, borrow=b),
                          bare_call(p, "MaskInRange", colour, *(ctypes.addressof(b) for b in bounds))),
        "label_components": (None, lambda b: p.label_components(binary, borrow=b),
                             bare_call(p, "LabelComponents", binary)),
        "detect_qr": (None, lambda b: p.detect_qr(colour, borrow=b).image,
                      bare_call(p, "DetectQrCode", colour, qr)),
    }


def block_size(call):
    """Calls per timed block: about BLOCK_SECONDS of them, at least one."""
    call()
    start = time.perf_counter()
    call()
    once = time.perf_counter() - start
    return max(1, min(2000, int(BLOCK_SECONDS / max(once, 1e-7))))


def time_block(call, count):
    start = time.perf_counter_ns()
    for _ in range(count):
        call()
    return (time.perf_counter_ns() - start) / count / 1000.0


def measure(variants, rounds):
    """Median per-call µs of each variant, timed in interleaved blocks."""
    counts = {name: block_size(call) for name, call in variants.items()}
    samples = {name: [] for name in variants}
    names = list(variants)
    for round_index in range(rounds):
        shift = round_index % len(names)
        for name in names[shift:] + names[:shift]:
            samples[name].append(time_block(variants[name], counts[name]))
    return {name: statistics.median(values) for name, values in samples.items()}


def run(rounds):
    rows = []
    with Processor() as p, Processor(guarded=False) as q:
        for size, (height, width) in SIZES.items():
            colour = scene(height, width, seed=height)
            gray = cv2.cvtColor(colour, cv2.COLOR_BGR2GRAY)
            binary = cv2.threshold(gray, 0, 255, cv2.THRESH_OTSU | cv2.THRESH_BINARY)[1]
            on_plain = cases(q, colour, gray, binary)
            for operation, (theirs, ours, _) in cases(p, colour, gray, binary).items():
                result = ours(True)
                plain = np.asarray(result)
                variants = {"default": lambda: ours(False), "borrow": lambda: ours(True),
                            "copy": plain.copy, "bare": on_plain[operation][2]}
                if p.guarded:
                    variants["borrow_plain"] = lambda: on_plain[operation][1](True)
                if theirs is not None:
                    variants["cv2"] = theirs
                    variants["cv2_copy"] = lambda: theirs().copy()
                times = measure(variants, rounds)
                reference = times.get("cv2", times["bare"])
                copied_reference = times.get("cv2_copy", times["bare"] + times["copy"])
                rows.append({
                    "operation": operation, "size": size, "reference": "cv2" if theirs else "table",
                    "guarded": p.guarded,
                    "reference_us": reference, **{f"{name}_us": value for name, value in times.items()},
                    "borrow_over_us": times["borrow"] - reference,
                    "copied_reference_us": copied_reference,
                    "default_over_us": times["default"] - copied_reference,
                })
                del result, plain
    return rows


def table(rows):
    def judged(value):
        return f"{value:+.1f}" + ("" if value <= BUDGET_US else " (over)")

    lines = ["| operation | size | reference | reference µs | + copy µs | borrow µs | default µs | copy µs "
             "| table µs | borrow, plain table µs | borrow − ref | default − (ref + copy) |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for r in rows:
        plain = f"{r['borrow_plain_us']:.1f}" if "borrow_plain_us" in r else "—"
        lines.append(f"| {r['operation']} | {r['size']} | {r['reference']} | {r['reference_us']:.1f} "
                     f"| {r['copied_reference_us']:.1f} | {r['borrow_us']:.1f} | {r['default_us']:.1f} "
                     f"| {r['copy_us']:.1f} | {r['bare_us']:.1f} "
                     f"| {plain} | {judged(r['borrow_over_us'])} | {judged(r['default_over_us'])} |")
    guarded = "the guarded table" if rows and rows[0]["guarded"] else "the plain table"
    lines.append("")
    lines.append(f"borrow and default ran on {guarded}; table µs is the bare entry on the plain table; "
                 f"+ copy: cv2 then a copy of its result (table + copy where cv2 has no such call); "
                 f"(over): more than {BUDGET_US:g} µs.")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=21, help="timed blocks per variant (default 21)")
    parser.add_argument("--json", help="also write the figures to this file")
    parser.add_argument("--table", metavar="JSON", help="only print the table of an earlier --json file")
    arguments = parser.parse_args()
    if arguments.table:
        with open(arguments.table) as figures:
            print(table(json.load(figures)["rows"]))
        return
    cv2.setNumThreads(1)
    cores = {line.split()[-1] for line in open("/proc/self/maps") if "libopencv_core" in line}
    if len(cores) != 1:
        sys.exit(f"expected one OpenCV core library in the process, found {sorted(cores)}")
    run(rounds=1)  # one untimed pass: the allocator settles on these sizes
    rows = run(arguments.rounds)
    if arguments.json:
        with open(arguments.json, "w") as out:
            json.dump({"rows": rows, "rounds": arguments.rounds, "opencv": cv2.__version__,
                       "load": os.getloadavg()}, out, indent=1)
    print(table(rows))


if __name__ == "__main__":
    main()
