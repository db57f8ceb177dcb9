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
    caught, or a call the guarded table refused: kind (1 OpenCV, 2 out of
    memory, 3 other C++ exception, 4 unknown, 5 refused), the table slot of the
    entry, OpenCV's error code (0 for other kinds), and the reason as the
    message; for OpenCV errors also the OpenCV function, source file and line
    that raised it ("" and 0 when unknown)."""

    def __init__(self, operation: str, kind: int, slot: int, opencv_code: int, message: str,
                 function: str = "", file: str = "", line: int = 0):
        super().__init__(f"{operation}: {message}" if message else f"{operation}: {KINDS.get(kind, 'error')}")
        self.operation = operation
        self.kind = kind
        self.slot = slot
        self.opencv_code = opencv_code
        self.message = message
        self.function = function
        self.file = file
        self.line = line


class KorvaneInputError(KorvaneError, ValueError):
    """OpenCV refused the call's input."""


class KorvaneMemoryError(KorvaneError, MemoryError):
    """The library ran out of memory."""


class KorvaneRefusedError(KorvaneError, ValueError):
    """The guarded table refused the call before it reached the library (what
    OpenCV would drop or mangle, such as a frame the writer was not opened for);
    the records and pixels are as they were."""


def _text(value: Optional[bytes]) -> str:
    return (value or b"").decode("utf-8", "replace").strip()


def from_record(operation: str, record: ErrorRecord) -> Optional[KorvaneError]:
    """The exception for a taken error, or None when the record says there was none."""
    kind = record.kind
    if kind == KIND_NONE:
        return None
    if kind == KIND_OUT_OF_MEMORY or (kind == KIND_OPENCV and record.opencvCode == OPENCV_NO_MEMORY):
        cls = KorvaneMemoryError
    elif kind == KIND_OPENCV:
        cls = KorvaneInputError
    elif kind == KIND_REFUSED:
        cls = KorvaneRefusedError
    else:
        cls = KorvaneError
    return cls(operation, kind, record.slot, record.opencvCode, _text(record.message), _text(record.function),
               _text(record.file), record.line)
