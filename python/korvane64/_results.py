"""Image results as Python receives them: an array of its own (the default), or
a borrowed, read-only view onto the processor's memory.

The processor keeps one buffer per operation and reuses or reallocates it the
next time that operation runs, so a view onto it is only good until then. A
borrowed view therefore carries a lease: the processor (kept alive by it) and
the generation of the result it shows. Every run of an operation, and the
processor's release, ends the leases of its earlier results; the checks below
raise ReleasedError when an ended lease is used.
"""

import ctypes
from typing import Any, Optional, Tuple

import numpy as np

from . import rules
from ._records import ImageInfo


class ReleasedError(RuntimeError):
    """Raised when a released Processor is used, or a borrowed result whose
    operation has run again (or whose processor has been released)."""


def describe(info: ImageInfo) -> Tuple[Tuple[int, ...], np.dtype, int]:
    """(shape, dtype, byte count) of the image an ImageInfo describes."""
    channels = info.type // 8 + 1
    dtype = rules.DTYPES[info.type % 8]
    shape = (info.height, info.width) if channels == 1 else (info.height, info.width, channels)
    if not info.data or info.width <= 0 or info.height <= 0:
        return ((0, 0) if channels == 1 else (0, 0, channels)), dtype, 0
    if not info.continuous:
        raise RuntimeError("the library described an image with gaps between rows; it cannot be viewed")
    return shape, dtype, info.width * info.height * channels * dtype.itemsize


def copied(info: ImageInfo) -> np.ndarray:
    """A new, writable array holding the described pixels (one memcpy)."""
    shape, dtype, size = describe(info)
    array = np.empty(shape, dtype)
    if size:
        ctypes.memmove(array.ctypes.data, info.data, size)
    return array


class Lease:
    """What every borrowed array of one result holds on to. It is also the
    array's memory exporter (read-only), so the lease lives as long as any
    array or view made from it."""

    __slots__ = ("processor", "result", "generation", "__array_interface__")

    def __init__(self, processor: Any, result: str, interface: dict):
        self.processor = processor
        self.result = result
        self.generation = processor._generations[result]
        self.__array_interface__ = interface
        processor._borrowed += 1

    def check(self) -> None:
        processor = self.processor
        if processor._processor is None:
            raise ReleasedError(f"this borrowed {self.result} result is gone: its Processor has been released")
        ran = processor._last_run.get(self.result)
        if processor._generations[self.result] != self.generation:
            raise ReleasedError(f"this borrowed {self.result} result is out of date: {ran} ran again on its "
                                f"Processor; take .copy() before that, or call without borrow=True")

    def __del__(self):
        self.processor._lease_ended()


def _check_all(values) -> None:
    for value in values:
        if isinstance(value, BorrowedArray):
            value.check()
        elif isinstance(value, (list, tuple)):
            for item in value:
                if isinstance(item, BorrowedArray):
                    item.check()


def _plain(value):
    return value.view(np.ndarray) if isinstance(value, BorrowedArray) else value


class BorrowedArray(np.ndarray):
    """A read-only view onto a processor's result, valid until that operation
    runs again on that processor or the processor is released.

    Indexing, iteration, numpy arithmetic, comparisons and reductions, numpy
    functions, copy(), astype(), tobytes(), tolist(), repr and passing it to a
    Processor method first check that the view is still valid and raise
    ReleasedError when it is not. Raw access to the memory (np.asarray,
    np.array, memoryview, OpenCV functions) is not checked: copy a borrowed
    result with .copy() while it is valid if it must last.
    """

    _lease: Optional[Lease] = None

    def __array_finalize__(self, obj):
        # Views of a borrowed array share its lease; arrays with memory of their
        # own (np.sort of one, say) do not.
        self._lease = getattr(obj, "_lease", None) if self.base is not None else None

    def check(self) -> None:
        """Raises ReleasedError when this view is no longer valid."""
        if self._lease is not None:
            self._lease.check()

    @property
    def valid(self) -> bool:
        """True while the view still shows its operation's result."""
        try:
            self.check()
        except ReleasedError:
            return False
        return True

    def __getitem__(self, key):
        self.check()
        return super().__getitem__(key)

    def __iter__(self):
        self.check()
        return iter(self.view(np.ndarray))

    def __repr__(self):
        self.check()
        return repr(self.view(np.ndarray))

    def __str__(self):
        self.check()
        return str(self.view(np.ndarray))

    def __reduce__(self):
        self.check()
        return self.view(np.ndarray).copy().__reduce__()

    def copy(self, order="C") -> np.ndarray:
        """An array of its own with the same pixels (a plain ndarray)."""
        self.check()
        return self.view(np.ndarray).copy(order)

    def astype(self, dtype, *arguments, **options) -> np.ndarray:
        """numpy's astype, after the check; a plain ndarray."""
        self.check()
        return self.view(np.ndarray).astype(dtype, *arguments, **options)

    def tobytes(self, order="C") -> bytes:
        """The pixels as bytes, after the check."""
        self.check()
        return self.view(np.ndarray).tobytes(order)

    def tolist(self):
        """The pixels as nested lists, after the check."""
        self.check()
        return self.view(np.ndarray).tolist()

    def item(self, *arguments):
        """One element as a Python number, after the check."""
        self.check()
        return self.view(np.ndarray).item(*arguments)

    def __array_ufunc__(self, ufunc, method, *inputs, **options):
        _check_all(inputs)
        if "out" in options:
            _check_all(options["out"])
            options["out"] = tuple(_plain(out) for out in options["out"])
        return getattr(ufunc, method)(*(_plain(value) for value in inputs), **options)

    def __array_function__(self, function, types, arguments, options):
        _check_all(arguments)
        _check_all(options.values())
        return super().__array_function__(function, types, arguments, options)


def borrowed(info: ImageInfo, processor: Any, result: str) -> np.ndarray:
    """A read-only BorrowedArray over the described pixels, leased from processor."""
    shape, dtype, size = describe(info)
    if not size:
        return np.zeros(shape, dtype)
    interface = {"shape": shape, "typestr": dtype.str, "data": (info.data, True), "version": 3}
    lease = Lease(processor, result, interface)
    array = np.asarray(lease).view(BorrowedArray)
    array._lease = lease
    return array
