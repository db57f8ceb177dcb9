#!/usr/bin/python3
"""Writes the seed corpus of the fuzz harnesses into corpus/.

image_operations_fuzzer and slow_operations_fuzzer read the same input format
(operation_harness.cpp): fields through FuzzedDataProvider, which takes integers
from the end of the input (most significant byte first) and leaves the front
for the pixels; each seed is therefore pixels + the reversed field bytes.
Run with the system Python (it has cv2): /usr/bin/python3 make_seeds.py
"""
import os
import struct

import cv2
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def full_int32(value):  # ConsumeIntegral<int32_t>: 4 bytes, offset from INT32_MIN
    return struct.pack(">I", (value + 2**31) % 2**32)


def seed(name, pixels, type_, channels=None, width=0, height=0, lower=(0, 0, 0), upper=(255, 255, 255),
         level=127, outline=1, thickness=2, text=1, scale=1.0, outline_colour=(255, 0, 0), text_colour=(0, 0, 255)):
    if channels is None:
        channels = (type_ >> 3) + 1
    fields = b"".join([
        full_int32(type_), full_int32(channels),
        bytes([width, height]),            # ConsumeIntegralInRange(0, 96): one byte each
        bytes([128, 1]),                   # depth field 0, continuous 1
        bytes(lower), bytes(upper),
        full_int32(level),
        bytes([outline, thickness + 3, text]),  # thickness: InRange(-3, 40)
        struct.pack(">Q", int((scale + 4.0) / 12.0 * (2**64 - 1))),  # InRange(-4, 8)
        bytes(outline_colour), bytes(text_colour),
    ])
    with open(os.path.join(CORPUS, name), "wb") as f:
        f.write(bytes(pixels) + fields[::-1])


def main():
    os.makedirs(CORPUS, exist_ok=True)
    rng = np.random.default_rng(5)
    gray = rng.integers(0, 256, (24, 32), dtype=np.uint8)
    seed("gray_8uc1", gray.tobytes(), 0, width=32, height=24, lower=(40, 0, 0), upper=(200, 0, 0))
    colour = rng.integers(0, 256, (16, 20, 3), dtype=np.uint8)
    seed("colour_8uc3", colour.tobytes(), 16, width=20, height=16, lower=(0, 0, 100), upper=(50, 50, 255))
    bgra = rng.integers(0, 256, (12, 12, 4), dtype=np.uint8)
    seed("bgra_8uc4", bgra.tobytes(), 24, width=12, height=12)
    seed("u16_16uc1", rng.integers(0, 65536, (10, 10), dtype=np.uint16).tobytes(), 2, width=10, height=10)
    seed("f32_32fc3", rng.random((8, 8, 3), dtype=np.float32).tobytes(), 21, width=8, height=8)
    seed("channels_mismatch", gray.tobytes(), 0, channels=4, width=32, height=24)
    seed("empty", b"", 16, width=0, height=7)
    # A code the detector can read, so the drawing options are exercised too.
    code = cv2.QRCodeEncoder.create().encode("korvane")
    code = cv2.resize(code, None, fx=3, fy=3, interpolation=cv2.INTER_NEAREST)
    code = cv2.copyMakeBorder(code, 6, 6, 6, 6, cv2.BORDER_CONSTANT, value=255)[:96, :96]
    seed("qr_code_8uc1", code.tobytes(), 0, width=code.shape[1], height=code.shape[0], thickness=3, scale=0.8)


if __name__ == "__main__":
    main()
