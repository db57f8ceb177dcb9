"""Reading an array's pixel address and copying pixels, at the cost of a few
attribute reads rather than numpy's ctypes or __array_interface__ objects."""

import ctypes
import sys
from typing import Callable

import numpy as np

_POINTER = ctypes.c_void_p


def _find_data_offset():
    """Where CPython keeps an ndarray's data pointer inside the object.

    numpy's C struct starts with the object header followed by `char *data`
    (what PyArray_DATA reads); the offset is confirmed here on probe arrays,
    and None means "not found, use numpy's own accessor"."""
    if sys.implementation.name != "cpython":
        return None
    probes = [np.zeros(3, np.uint8), np.zeros((2, 5), np.float64), np.zeros(7, np.int16)[1:]]
    for offset in (16, 24, 32):
        if all(_POINTER.from_address(id(probe) + offset).value == probe.ctypes.data for probe in probes):
            return offset
    return None


_OFFSET = _find_data_offset()


def _by_offset(array: np.ndarray) -> int:
    return _POINTER.from_address(id(array) + _OFFSET).value or 0


def data_pointer_parts():
    """(c_void_p.from_address, offset) for callers that inline data_pointer, or None."""
    return None if _OFFSET is None else (_POINTER.from_address, _OFFSET)


def _by_numpy(array: np.ndarray) -> int:
    return array.ctypes.data


data_pointer: Callable[[np.ndarray], int] = _by_offset if _OFFSET is not None else _by_numpy
"""The address of an ndarray's first element (an int)."""

# Copies of a few kilobytes up to the size of the L2 cache are done by glibc
# with `rep movsb`, which on some x86 processors (AMD's, here) runs about ten
# times slower when the destination starts 1 to 63 bytes past the source modulo
# a 4 KiB page (a fresh array of a multiple of 4 KiB allocated right after
# another lands 16 bytes past it). A copy that would land there is made by a
# numpy loop instead (bitwise or with 0, byte for byte), which has no such case.
_PAGE = 4096
_SLOW_DISTANCE = 64
_SMALL = 2048  # below this size glibc copies with vector moves


def copy_of(view: np.ndarray, source: int) -> np.ndarray:
    """A new C-ordered array holding the pixels of view, a C-contiguous array
    whose first element is at address source."""
    if view.nbytes < _SMALL:
        return view.copy()
    out = np.empty(view.shape, view.dtype)
    if 0 < (data_pointer(out) - source) % _PAGE < _SLOW_DISTANCE:
        np.bitwise_or(view.reshape(-1).view(np.uint8), 0, out=out.reshape(-1).view(np.uint8))
    else:
        out[...] = view
    return out
