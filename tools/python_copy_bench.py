#!/usr/bin/python3
"""What the Python binding's default (an array of its own per call) costs
against borrow=True (a view, no copy) and against python3-opencv's own
function, which also returns a fresh array per call.

    KORVANE64_LIBRARY=build/src/libKorvane64.so PYTHONPATH=python /usr/bin/python3 tools/python_copy_bench.py

Each figure is the median over 7 rounds of the mean time per call (rounds of
at least 0.2 s), after one untimed pass over the whole table that lets the
allocator settle on these sizes; one thread for OpenCV, so both sides do the same work."""

import statistics
import time

import cv2
import numpy as np

from korvane64 import Processor

SIZES = {"640x480": (480, 640), "1920x1080": (1080, 1920)}


def per_call(call, rounds=7, least=0.2):
    """Median over rounds of the mean time of one call."""
    call()
    times = []
    for _ in range(rounds):
        count, start = 0, time.perf_counter()
        while True:
            call()
            count += 1
            elapsed = time.perf_counter() - start
            if elapsed >= least:
                break
        times.append(elapsed / count)
    return statistics.median(times)


def main():
    cv2.setNumThreads(1)
    table(quiet=True)
    table(quiet=False)


def table(quiet):
    say = (lambda *_: None) if quiet else print
    rounds = 1 if quiet else 7
    rng = np.random.default_rng(1)
    say(f"{'operation':<16}{'size':<11}{'cv2 µs':>9}{'default µs':>12}{'borrow µs':>11}{'default/cv2':>13}"
          f"{'copy µs':>9}")
    with Processor() as p:
        for size, (height, width) in SIZES.items():
            colour = rng.integers(0, 256, (height, width, 3), dtype=np.uint8)
            gray = cv2.cvtColor(colour, cv2.COLOR_BGR2GRAY)
            cases = {
                "to_gray": (lambda b: p.to_gray(colour, borrow=b), lambda: cv2.cvtColor(colour, cv2.COLOR_BGR2GRAY)),
                "invert": (lambda b: p.invert(colour, borrow=b), lambda: cv2.bitwise_not(colour)),
                "flip_vertical": (lambda b: p.flip_vertical(colour, borrow=b), lambda: cv2.flip(colour, 0)),
                "threshold_otsu": (lambda b: p.threshold_otsu(gray, borrow=b),
                                   lambda: cv2.threshold(gray, 0, 255, cv2.THRESH_OTSU | cv2.THRESH_BINARY)[1]),
            }
            for name, (ours, theirs) in cases.items():
                reference = per_call(theirs, rounds)
                default = per_call(lambda: ours(False), rounds)
                borrowed = per_call(lambda: ours(True), rounds)
                result = ours(True)
                copy = per_call(lambda: np.copy(result), rounds)
                say(f"{name:<16}{size:<11}{reference * 1e6:>9.1f}{default * 1e6:>12.1f}{borrowed * 1e6:>11.1f}"
                      f"{default / reference:>13.2f}{copy * 1e6:>9.1f}")


if __name__ == "__main__":
    main()
