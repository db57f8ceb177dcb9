"""Image results as Python receives them: an array of its own (the default), or
a borrowed, read-only view.

The library keeps one buffer per operation and reuses it the next time that
operation runs on a result of the same size and type, or gives it up and
allocates another. So a borrowed view carries a lease: its processor (kept
alive by it), its result slot and the generation of the result it shows.
Every run of the operation, and the processor's release, ends the leases of
earlier results; the checked routes below then raise ReleasedError.

Memory: a borrowed view never points at memory the library has given up.
 - Operations whose result keeps the input's size (flips, inversion,
   morphology, gray conversion, thresholds, masks) hand out views of the
   library's buffer. When such a buffer still has views and the next run needs
   a buffer of another size or type, the operation moves to a processor of its
   own (Processor._move), and the buffer stays where it is with the processor
   that made it. Every array over a library buffer leads through its bases to a
   Keeper, and a processor is released only when the host has released it and
   no Keeper of it is left.
 - read_frame, label_components and detect_qr, whose buffers the library gives
   up at the end of a video or on every call, lend a copy the binding owns
   (a snapshot), reused only when nothing else holds it.
"""

import ctypes
import os
import sys
import threading
from typing import Any, Tuple

import numpy as np

from . import rules
from ._records import IMAGE_INFO_LAYOUT as _LAYOUT, ImageInfo

_REFERENCES = sys.getrefcount
# Keepers are made under their Processor's lock but may be collected on any thread.
_PINS = threading.Lock()


def _new_pins_lock() -> None:
    """A forked child starts with a lock of its own: another thread of the parent may have held it."""
    global _PINS
    _PINS = threading.Lock()


if hasattr(os, "register_at_fork"):
    os.register_at_fork(after_in_child=_new_pins_lock)


class ReleasedError(RuntimeError):
    """Raised when a released Processor is used, or a borrowed result whose
    operation has run again (or whose processor has been released)."""


class Native:
    """One processor of the library as the Python side shares it. Its Release
    runs once it is closed (the host released it, or no operation runs on it
    any more) and no array over its memory is left (pins counts the Keepers)."""

    __slots__ = ("pointer", "entries", "closed", "pins", "freed", "owner")

    def __init__(self, pointer: ctypes.c_void_p, entries: dict):
        self.pointer = pointer
        self.entries = entries
        self.closed = False
        self.pins = 0
        self.freed = False
        self.owner = os.getpid()  # Release runs in this process only

    def disown(self) -> None:
        """In a forked child: the processor is the parent's, never released here."""
        with _PINS:
            self.closed = self.freed = True

    def close(self) -> None:
        self._change(closing=True)

    def pin(self) -> None:
        self._change(pins=1)

    def unpin(self) -> None:
        self._change(pins=-1)

    def _change(self, pins: int = 0, closing: bool = False) -> None:
        """Counts a Keeper made or gone, or the close; runs Release, once, when
        that leaves the processor closed with no Keeper."""
        with _PINS:
            self.pins += pins
            self.closed |= closing
            free = self.pins == 0 and self.closed and not self.freed
            self.freed |= free
        if free and os.getpid() == self.owner:  # a forked child's last view frees nothing of the parent's
            self.entries["Release"](self.pointer)


class Keeper:
    """The exporter of one library buffer's memory (read-only) to numpy: every
    array over that buffer leads back to it, and while one exists its
    processor is not released."""

    __slots__ = ("native", "__array_interface__")

    def __init__(self, native: Native, shape: Tuple[int, ...], dtype: np.dtype, address: int):
        self.native = native
        self.__array_interface__ = {"shape": shape, "typestr": dtype.str, "data": (address, True), "version": 3}
        native.pin()

    def __del__(self):
        self.native.unpin()


class ResultSlot:
    """One result buffer (both thresholds share one): the processor it is made
    on, the generation of its current result, the operation that wrote it, and
    a read-only array over the buffer as last described, kept while the
    description stays the same so that a call costs no new array. A slot that
    snapshots lends copies (see the module's notes)."""

    __slots__ = ("name", "native", "generation", "last_run", "released", "described", "array", "address",
                 "reused_for", "snapshots", "lent")

    def __init__(self, name: str, native: Native, snapshots: bool):
        self.name = name
        self.native = native
        self.generation = 0
        self.last_run = None
        self.released = ""  # once released: why, for the message
        self.described = None
        self.array = None
        self.address = 0
        # The input header (rules.record's object) for which the library is known
        # to reuse the buffer as described: the check before a call is then one `is`.
        self.reused_for = None
        self.snapshots = snapshots
        self.lent = []  # the snapshots lent last, for reuse

    def rerun(self, operation: str) -> None:
        """Ends the leases of earlier results: operation is about to write the buffer."""
        self.generation += 1
        self.last_run = operation

    def viewed(self) -> bool:
        """True while an array other than the slot's own is over the library's buffer."""
        array = self.array
        return array is not None and self.address != 0 and (_REFERENCES(array) > 2 or _REFERENCES(array.base) > 2)

    def forget(self) -> None:
        """Drops the slot's own hold on the buffer: the processor runs elsewhere, or is released."""
        self.described = self.array = self.reused_for = None
        self.address = 0

    def end(self, why: str = "its Processor has been released") -> None:
        """Ends every lease: the processor has been released (why says how)."""
        self.generation += 1
        self.released = why
        self.forget()
        self.lent = []

    def view(self, info: ImageInfo) -> np.ndarray:
        """The plain read-only array over the buffer that info describes."""
        described = _LAYOUT.unpack_from(info)
        if described != self.described:
            self.array = self._array_for(described)
            self.address = described[6]
            self.described = described
            self.reused_for = None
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
        if not borrow:
            return array.copy()
        if self.snapshots:
            array = self._snapshot_of(array)
        view = array.view(BorrowedArray)
        view._lease = (processor, self, self.generation)
        return view

    def _snapshot_of(self, array: np.ndarray) -> np.ndarray:
        """A read-only copy of array that the binding owns: one of the last two,
        overwritten, when nothing else holds it and it has the same shape (a loop
        still holds the previous result while it asks for the next)."""
        kept = self.lent
        for snapshot in kept:
            # Held by the list, this loop and getrefcount's argument only: no array shows it.
            if _REFERENCES(snapshot) == 3 and snapshot.shape == array.shape and snapshot.dtype == array.dtype:
                snapshot.flags.writeable = True
                np.copyto(snapshot, array)
                break
        else:
            snapshot = array.copy()
            kept.insert(0, snapshot)
            del kept[2:]
        snapshot.flags.writeable = False
        return snapshot

    def stale(self, generation: int) -> None:
        """Raises the ReleasedError of a lease of this generation, if it has ended."""
        if self.released:
            raise ReleasedError(f"this borrowed {self.name} result is gone: {self.released}")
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
    """A read-only view of a processor's result, valid until that operation
    runs again on that processor or the processor is released.

    Indexing, iteration, comparisons, numpy arithmetic and reductions, numpy
    functions, the array's methods (copy(), flatten(), argmax(), reshape(),
    ...), copy.copy, pickling, repr and passing it to a Processor method first
    check that the view is still valid and raise ReleasedError when it is not.
    Raw access to the memory (np.asarray, np.array, memoryview, OpenCV
    functions) is not checked: it reads the memory as it is, which stays
    mapped, and holds the newer result once the operation ran again on an
    image of the same size and type. Copy a borrowed result with .copy() while
    it is valid if it must last.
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
            if slot.generation != generation:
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

    def __reduce_ex__(self, protocol):
        self.check()
        return self.view(np.ndarray).copy().__reduce_ex__(protocol)

    def __copy__(self) -> np.ndarray:
        self.check()
        return self.view(np.ndarray).copy()

    def __deepcopy__(self, memo) -> np.ndarray:
        return self.__copy__()

    @property
    def T(self):
        self.check()
        return self.transpose()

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


def _checked(name: str):
    method = getattr(np.ndarray, name)

    def call(self, *arguments, **options):
        self.check()
        return method(self.view(np.ndarray) if name in _PLAIN_RESULTS else self, *arguments, **options)

    call.__name__ = call.__qualname__ = name
    call.__doc__ = f"numpy's {name}, after the check."
    return call


# The array's methods that read its pixels or hand out a view of them, each
# checked first; those in _PLAIN_RESULTS give arrays of their own, plain ndarrays.
_PLAIN_RESULTS = frozenset({
    "all", "any", "argmax", "argmin", "argpartition", "argsort", "astype", "byteswap", "choose", "clip",
    "compress", "copy", "cumprod", "cumsum", "diagonal", "dot", "dump", "dumps", "flatten", "item", "max",
    "mean", "min", "nonzero", "prod", "ptp", "repeat", "round", "searchsorted", "std", "sum", "take",
    "tobytes", "tofile", "tolist", "trace", "var",
})
for _name in _PLAIN_RESULTS | {"ravel", "reshape", "squeeze", "swapaxes", "transpose", "view"}:
    if hasattr(np.ndarray, _name):
        setattr(BorrowedArray, _name, _checked(_name))
del _name


def _compared(name: str):
    method = getattr(np.ndarray, name)

    def compare(self, other):
        # numpy turns an error inside a comparison into a plain False.
        self.check()
        if isinstance(other, BorrowedArray):
            other.check()
        return method(self, other)

    compare.__name__ = compare.__qualname__ = name
    return compare


for _name in ("__eq__", "__ne__", "__lt__", "__le__", "__gt__", "__ge__"):
    setattr(BorrowedArray, _name, _compared(_name))
del _name
BorrowedArray.__hash__ = None
