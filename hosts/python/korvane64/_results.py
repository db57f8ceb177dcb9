"""Image results as Python receives them: an array of its own (the default), or
a borrowed, read-only view onto the processor's memory.

The processor keeps one buffer per operation and reuses or reallocates it the
next time that operation runs, so a view onto it is only good until then. A
borrowed view therefore carries a lease: the processor (kept alive by it) and
the generation of the result it shows. Every run of an operation, and the
processor's release, ends the leases of its earlier results; the checks below
raise ReleasedError when an ended lease is used.

Memory: every array over a result buffer, borrowed or raw (np.asarray of a
borrowed one), leads through its bases to a Keeper, and the processor's memory
is released only when the host has released it and no Keeper is left. Each
slot keeps one read-only array over its buffer for as long as the library
describes the buffer the same way, so a call makes no new array for it: a
borrowed result is a view of that array, the default a copy of it.
"""

import ctypes
from typing import Any, Tuple

import numpy as np

from . import rules
from ._memory import copy_of
from ._records import IMAGE_INFO_LAYOUT as _LAYOUT, ImageInfo


class ReleasedError(RuntimeError):
    """Raised when a released Processor is used, or a borrowed result whose
    operation has run again (or whose processor has been released)."""


class Native:
    """The library's processor as the Python side shares it: the Processor and
    every array over the processor's memory. Release runs once the host has
    released it and no array over its memory is left (pins counts the
    memory keepers alive)."""

    __slots__ = ("pointer", "entries", "released", "pins", "freed")

    def __init__(self, pointer: ctypes.c_void_p, entries: dict):
        self.pointer = pointer
        self.entries = entries
        self.released = False
        self.pins = 0
        self.freed = False

    def release(self) -> None:
        self.released = True
        if self.pins == 0:
            self.free()

    def unpin(self) -> None:
        self.pins -= 1
        if self.pins == 0 and self.released:
            self.free()

    def free(self) -> None:
        if not self.freed:
            self.freed = True
            self.entries["Release"](self.pointer)


class Keeper:
    """The exporter of one result buffer's memory (read-only) to numpy: every
    array over that buffer leads back to it, and while one exists the
    processor's memory is not released."""

    __slots__ = ("native", "__array_interface__")

    def __init__(self, native: Native, shape: Tuple[int, ...], dtype: np.dtype, address: int):
        self.native = native
        self.__array_interface__ = {"shape": shape, "typestr": dtype.str, "data": (address, True), "version": 3}
        native.pins += 1

    def __del__(self):
        self.native.unpin()


class ResultSlot:
    """One result buffer of the processor (both thresholds share one): the
    generation of its current result, the operation that wrote it, and a
    read-only array over the buffer as last described, kept while the
    description stays the same so that a call costs no new array."""

    __slots__ = ("name", "native", "generation", "last_run", "described", "array", "address")

    def __init__(self, name: str, native: Native):
        self.name = name
        self.native = native
        self.generation = 0
        self.last_run = None
        self.described = None
        self.array = None
        self.address = 0

    def rerun(self, operation: str) -> None:
        """Ends the leases of earlier results: operation is about to write the buffer."""
        self.generation += 1
        self.last_run = operation

    def forget(self) -> None:
        """Ends every lease and drops the slot's own hold on the memory."""
        self.generation += 1
        self.described = self.array = None

    def view(self, info: ImageInfo) -> np.ndarray:
        """The plain read-only array over the buffer that info describes."""
        described = _LAYOUT.unpack_from(info)
        if described != self.described:
            self.array = self._array_for(described)
            self.address = described[6]
            self.described = described
        return self.array

    def _array_for(self, described) -> np.ndarray:
        image_type, _, _, width, height, continuous, address = described
        channels = image_type // 8 + 1
        dtype = rules.DTYPES[image_type % 8]
        if not address or width <= 0 or height <= 0:
            empty = np.zeros((0, 0) if channels == 1 else (0, 0, channels), dtype)
            empty.flags.writeable = False
            return empty
        if not continuous:
            raise RuntimeError("the library described an image with gaps between rows; it cannot be viewed")
        shape = (height, width) if channels == 1 else (height, width, channels)
        return np.asarray(Keeper(self.native, shape, dtype, address))

    def take(self, info: ImageInfo, borrow: bool, processor: Any) -> np.ndarray:
        """The result info describes: a copy of its own, or a borrowed view."""
        array = self.view(info)
        if not array.size:
            return np.zeros(array.shape, array.dtype)
        if borrow:
            view = array.view(BorrowedArray)
            view._lease = (processor, self, self.generation)
            return view
        return copy_of(array, self.address)

    def stale(self, generation: int) -> None:
        """Raises the ReleasedError of a lease of this generation, if it has ended."""
        if self.native.released:
            raise ReleasedError(f"this borrowed {self.name} result is gone: its Processor has been released")
        if self.generation != generation:
            raise ReleasedError(f"this borrowed {self.name} result is out of date: {self.last_run} ran again on "
                                f"its Processor; take .copy() before that, or call without borrow=True")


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

    # (processor, slot, generation), set on the array a call hands out: the
    # processor is kept alive by its borrowed results; the slot tells whether
    # this generation is still current. A slot, not an attribute with a
    # default, and no __array_finalize__: each costs on every borrowed call.
    __slots__ = ("_lease",)

    def check(self) -> None:
        """Raises ReleasedError when this view is no longer valid."""
        array = self
        while True:
            try:
                _, slot, generation = array._lease
            except AttributeError:
                # A view of a borrowed array (its base leads to the one handed
                # out), or an array of its own (np.empty_like of one, say).
                array = array.base
                if not isinstance(array, BorrowedArray):
                    return
                continue
            if slot.generation != generation or slot.native.released:
                slot.stale(generation)
            return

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
