"""Errors that the guarded table caught in the library, as Python exceptions."""

import ctypes
from typing import Optional

KIND_NONE, KIND_OPENCV, KIND_OUT_OF_MEMORY, KIND_STD, KIND_UNKNOWN, KIND_REFUSED = range(6)
OPENCV_NO_MEMORY = -4  # cv::Error::StsNoMem
KINDS = {KIND_OPENCV: "OpenCV error", KIND_OUT_OF_MEMORY: "out of memory", KIND_STD: "C++ exception",
         KIND_UNKNOWN: "unknown exception", KIND_REFUSED: "refused"}


class ErrorRecord(ctypes.Structure):
    """KorvaneError of korvane64_guarded.h (40 bytes)."""

    _fields_ = [
        ("kind", ctypes.c_int32),
        ("slot", ctypes.c_int32),
        ("opencvCode", ctypes.c_int32),
        ("line", ctypes.c_int32),
        ("message", ctypes.c_char_p),
        ("function", ctypes.c_char_p),
        ("file", ctypes.c_char_p),
    ]


assert ctypes.sizeof(ErrorRecord) == 40


class KorvaneError(RuntimeError):
    """An exception that the library raised in a call and the guarded table
    caught: kind (1 OpenCV, 2 out of memory, 3 other C++ exception, 4 unknown),
    the table slot of the entry, OpenCV's error code (0 for other kinds) and
    the message (OpenCV's own for OpenCV errors)."""

    def __init__(self, operation: str, kind: int, slot: int, opencv_code: int, message: str):
        super().__init__(f"{operation}: {message}" if message else f"{operation}: {KINDS.get(kind, 'error')}")
        self.operation = operation
        self.kind = kind
        self.slot = slot
        self.opencv_code = opencv_code
        self.message = message


class KorvaneInputError(KorvaneError, ValueError):
    """OpenCV refused the call's input."""


class KorvaneMemoryError(KorvaneError, MemoryError):
    """The library ran out of memory."""


def from_record(operation: str, record: ErrorRecord) -> Optional[KorvaneError]:
    """The exception for a taken error, or None when the record says there was none."""
    kind = record.kind
    if kind == KIND_NONE:
        return None
    message = (record.message or b"").decode("utf-8", "replace").strip()
    if kind == KIND_OUT_OF_MEMORY or (kind == KIND_OPENCV and record.opencvCode == OPENCV_NO_MEMORY):
        cls = KorvaneMemoryError
    elif kind == KIND_OPENCV:
        cls = KorvaneInputError
    else:
        cls = KorvaneError
    return cls(operation, kind, record.slot, record.opencvCode, message)
