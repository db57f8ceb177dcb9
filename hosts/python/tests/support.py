"""Shared set-up of the binding's tests: the library under test comes from
KORVANE64_LIBRARY (CTest sets it to the built library)."""

import os
import shutil
import tempfile
import unittest

import numpy as np

import korvane64

DTYPES = [np.uint8, np.int8, np.uint16, np.int16, np.int32, np.float32, np.float64]


def random_image(shape, dtype=np.uint8, seed=1):
    generator = np.random.default_rng(seed)
    dtype = np.dtype(dtype)
    if dtype.kind == "f":
        return generator.uniform(-10, 300, shape).astype(dtype)
    info = np.iinfo(dtype)
    return generator.integers(info.min, int(info.max) + 1, shape, dtype=dtype)


def shape_of(height, width, channels):
    return (height, width) if channels == 1 else (height, width, channels)


class ProcessorTestCase(unittest.TestCase):
    """A fresh processor per test and a temporary folder for files."""

    def setUp(self):
        self.processor = korvane64.Processor()
        self.folder = tempfile.mkdtemp(prefix="korvane-python-")

    def tearDown(self):
        self.processor.release()
        shutil.rmtree(self.folder, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.folder, name)
