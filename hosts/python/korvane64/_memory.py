"""Reading an array's pixel address at the cost of one pointer read rather than
numpy's ctypes or __array_interface__ objects."""

import ctypes
import sys
from typing import Callable

import numpy as np

_POINTER_AT = ctypes.c_void_p.from_address


def _find_data_offset():
    """Where CPython keeps an ndarray's data pointer inside the object.

    numpy's C struct starts with the object header followed by `char *data`
    (what PyArray_DATA reads); the offset is confirmed here on probe arrays,
    and None means "not found, use numpy's own accessor"."""
    if sys.implementation.name != "cpython":
        return None
    probes = [np.zeros(3, np.uint8), np.zeros((2, 5), np.float64), np.zeros(7, np.int16)[1:]]
    for offset in (16, 24, 32):
        if all(_POINTER_AT(id(probe) + offset).value == probe.ctypes.data for probe in probes):
            return offset
    return None


_OFFSET = _find_data_offset()


def _by_offset(array: np.ndarray) -> int:
    return _POINTER_AT(id(array) + _OFFSET).value or 0


def _by_numpy(array: np.ndarray) -> int:
    return array.ctypes.data


data_pointer: Callable[[np.ndarray], int] = _by_offset if _OFFSET is not None else _by_numpy
"""The address of an ndarray's first element (an int)."""
