"""The Processor: one Korvane64 processor and its function table."""

import atexit
import ctypes
import os
import threading
import weakref
from typing import NamedTuple, Optional, Sequence, Tuple, Union

import numpy as np

from . import rules
from ._errors import ErrorRecord, KorvaneError, KorvaneRefusedError, from_record
from ._loading import load_guarded, load_library
from ._records import ENTRIES, SLOT_COUNT, ImageInfo, QrCodeResult, VideoInfo, bind_entries
from ._results import BorrowedArray, Native, ReleasedError, ResultSlot


Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
Bounds = Union[int, Sequence[int]]
Colour = Tuple[int, int, int]

__all__ = ["Processor", "QrDetection", "VideoProperties", "ReleasedError", "BorrowedArray", "KorvaneError"]


class VideoProperties(NamedTuple):
    """Properties of the open video source."""
    width: int
    height: int
    frame_count: int
    fps: float


class QrDetection(NamedTuple):
    """The outcome of detect_qr."""
    found: bool            # a non-empty text was decoded
    text: str              # the decoded text ("" when not found)
    corners: np.ndarray    # (n, 2) int32 x, y of the corner points, an array of its own
    image: np.ndarray      # the processor's copy of the input, annotated as asked

    @property
    def raw(self) -> bytes:
        """The text's bytes exactly as the library gave them: UTF-8, which text
        decodes (a byte that were not UTF-8 would stand in text as a lone
        surrogate, and come back here unchanged)."""
        return self.text.encode("utf-8", "surrogateescape")


def _entry_name(operation: str) -> str:
    return "".join(word.capitalize() for word in operation.split("_"))


def _operation_name(entry: str) -> str:
    """The Processor method that calls a table entry, for messages."""
    if entry == "GetVideoInfo":
        return "video_info"
    return "".join("_" + c.lower() if c.isupper() else c for c in entry).lstrip("_")


# Image operation -> its table entry (the same words in the library's spelling),
# and -> the result buffer it writes (the two thresholds share one).
_IMAGE_ENTRIES = {operation: _entry_name(operation) for operation in rules.IMAGE_RULES
                  if operation not in ("detect_qr", "write_image")}
_IMAGE_ENTRIES.update(detect_qr="DetectQrCode")
assert set(_IMAGE_ENTRIES.values()) <= {name for name, _, _ in ENTRIES.values()}
_RESULTS = {operation: operation for operation in _IMAGE_ENTRIES}
_RESULTS.update(threshold_otsu="threshold", threshold_fixed="threshold", read_frame="read_frame")
# Result buffers the library gives up at the end of a video or on every call:
# their borrowed results are snapshots (see _results).
_SNAPSHOTS = frozenset({"read_frame", "label_components", "detect_qr"})

# Processors not yet released, so that a script that never releases one still
# gets its video completed at exit.
_LIVE: "weakref.WeakSet[Processor]" = weakref.WeakSet()


@atexit.register
def _release_all() -> None:
    for processor in list(_LIVE):
        processor.release()


def _inherited_by_the_child() -> None:
    """In a child forked by os.fork (or multiprocessing): the parent's
    processors are the parent's. The child shares their files (the writer's
    and the source's descriptors): closing them here would complete or cut the
    parent's video under it. So each one is released on this side only: its
    calls raise ReleasedError, and no entry of the library runs on it, at exit
    either. The child has one thread now: no lock is taken, and a lock that
    another thread of the parent held at the fork is replaced."""
    for processor in list(_LIVE):
        processor._disown()
    _LIVE.clear()


if hasattr(os, "register_at_fork"):  # not on Windows, which has no fork
    os.register_at_fork(after_in_child=_inherited_by_the_child)


class Processor:
    """A Korvane64 processor. Use it as a context manager:

        with Processor() as p:
            gray = p.to_gray(picture)

    Leaving the block (or release()) closes the video source and completes the
    video being written at once; any later call raises ReleasedError.

    Image results are arrays of their own (one copy of the processor's result
    per call), valid for as long as Python holds them. With borrow=True a
    result is instead a read-only BorrowedArray, no copy made for the image
    operations: it keeps the processor alive, and stays valid until the same
    operation runs again on this processor (threshold_otsu and threshold_fixed
    count as one; read_frame until the next read_frame) or until release. The
    memory it shows stays mapped for as long as any array over it lives.

    Calls on one Processor from several threads take turns (a lock); release
    waits for the call in progress. A Processor cannot be copied or pickled.
    """

    def __init__(self, library: Optional[Path] = None, guarded: Union[None, bool, Path] = None):
        """Loads the library (see load_library) and creates a processor.

        With the guarded table's library (see load_guarded: by default the one
        next to the main library, when it is there) the processor is a guarded
        one: what OpenCV refuses in a call raises KorvaneError instead of ending
        the process. guarded=False asks for the plain table."""
        self._processor = None
        self._lock = threading.Lock()
        self._owner = os.getpid()  # the process that may use and release it
        self._orphan = False       # released by a forked child, see _disown
        self._library = load_library(library)
        self._guarded = load_guarded(self._library, guarded)
        self._create = (self._guarded.CreateGuardedInstance if self._guarded is not None
                        else self._library.CreateInstance)
        table = self._new_table()
        self._functions = list(table[1:])
        self._entries = bind_entries(table)
        # The guarded table's TakeLastError and the record it fills, or None.
        self._take_error = self._guarded.TakeLastError if self._guarded is not None else None
        self._error = ErrorRecord()
        self._error_address = ctypes.addressof(self._error)
        self._native = Native(ctypes.c_void_p(table[0]), self._entries)
        # Every library processor made for this Processor: the first holds the
        # video source and writer, others take over an image operation whose
        # earlier buffer is still viewed (see _move).
        self._natives = [self._native]
        self._slots = {name: ResultSlot(name, self._native, name in _SNAPSHOTS) for name in set(_RESULTS.values())}
        # Operation -> (its entry, its own ImageInfo, its result slot, the input
        # headers its rules accepted): bound once, reused by every call.
        self._operations = {operation: (self._entries[entry], ImageInfo(), self._slots[_RESULTS[operation]],
                                        rules.headers(operation))
                            for operation, entry in _IMAGE_ENTRIES.items()}
        self._bounds = (None, None, None, None)  # mask_in_range's last (lower, upper) and their byte arrays
        self._writer = None         # (width, height, is_color) of the open writer
        self._frame = None          # (width, height, type) of the frame read last
        self._processor = self._native.pointer
        _LIVE.add(self)

    def _new_table(self):
        table = (ctypes.c_void_p * SLOT_COUNT)()
        if self._create(table, SLOT_COUNT) != SLOT_COUNT:
            raise RuntimeError(f"{self._create.__name__} could not create a processor")
        return table

    def _move(self, slot: ResultSlot) -> None:
        """Runs slot's operation on a library processor of its own from now on,
        leaving the buffer that is still viewed with the processor that made it."""
        table = self._new_table()
        if list(table[1:]) != self._functions:  # the entries are the library's, the same for every processor
            self._entries["Release"](ctypes.c_void_p(table[0]))
            raise RuntimeError("the library handed out different entries for a second processor")
        native = Native(ctypes.c_void_p(table[0]), self._entries)
        self._natives.append(native)
        old, slot.native = slot.native, native
        slot.forget()
        if old is not self._native:
            self._natives.remove(old)
            old.close()  # released once the arrays over its buffer are gone

    # Lifetime

    def __enter__(self) -> "Processor":
        self._live()
        return self

    def __exit__(self, *exc) -> bool:
        self.release()
        return False

    def release(self) -> None:
        """Releases the processor (at most once), after the call in progress in
        another thread: the video source is closed and the video being written
        completed at once. Later calls raise ReleasedError, so do borrowed
        results; the memory they show is freed when the last of them is gone."""
        with self._lock:
            if self._processor is None:
                return
            if os.getpid() != self._owner:  # forked where no fork handler ran (see _disown)
                self._disown()
                return
            pointer, self._processor = self._processor, None
            _LIVE.discard(self)
            entries = self._entries
            entries["CloseWriter"](pointer)
            entries["CloseCapture"](pointer)
            if self._take_error is not None:
                self._take_error(pointer, self._error_address)  # nothing to raise to: a release cannot fail
            self._writer = self._frame = None
            for slot in self._slots.values():
                slot.end()
            for native in self._natives:
                native.close()

    close = release

    def _disown(self) -> None:
        """Releases this Processor in a process that did not create it (a forked
        child) without running any entry of the library: its calls and borrowed
        results raise ReleasedError from now on, and the library's processor is
        left as it is, the parent's to finish."""
        self._lock = threading.Lock()
        self._processor = None
        self._orphan = True
        _LIVE.discard(self)
        self._writer = self._frame = None
        for slot in self._slots.values():
            slot.end(f"its Processor belongs to process {self._owner}, which forked this one")
        for native in self._natives:
            native.disown()

    def __del__(self):
        # Borrowed results keep their Processor alive, so none is left here;
        # arrays made from them with np.asarray still hold the memory.
        if getattr(self, "_processor", None) is not None:
            self.release()

    def __reduce_ex__(self, protocol):
        raise TypeError("a Processor cannot be copied or pickled: it owns a processor of the library; "
                        "create another Processor")

    def __copy__(self):
        self.__reduce_ex__(0)

    def __deepcopy__(self, memo):
        self.__reduce_ex__(0)

    @property
    def released(self) -> bool:
        """True once release has run."""
        return self._processor is None

    def _live(self):
        if self._processor is None:
            if self._orphan:
                raise ReleasedError(f"this Processor belongs to process {self._owner}, which forked this one: "
                                    f"a child process neither uses nor releases its parent's processors; "
                                    f"create a Processor in the child")
            raise ReleasedError("this Processor has been released; create a new one")
        return self._processor

    @property
    def guarded(self) -> bool:
        """True when the processor runs on the guarded table."""
        return self._take_error is not None

    def _call(self, entry, *arguments):
        """A video entry on the processor, under the lock; entries that answer
        false or nothing raise the guarded table's error, if one is pending."""
        with self._lock:
            return self._call_locked(entry, *arguments)

    def _call_locked(self, entry, *arguments):
        processor = self._live()
        result = self._entries[entry](processor, *arguments)
        if not result and self._take_error is not None:
            self._raise_taken(_operation_name(entry), processor)
        return result

    def _raise_taken(self, operation: str, processor) -> None:
        """Raises the error the guarded table kept for the last call on processor, if any."""
        if self._take_error(processor, self._error_address):
            raise from_record(operation, self._error)

    def _image_operation(self, operation, image, borrow, extra=(), bounds=None):
        with self._lock:
            if self._processor is None:
                self._live()
            entry, info, slot, known = self._operations[operation]
            kept, header = rules.record(operation, image, info, known)
            if bounds is not None:  # mask_in_range's bounds, checked against the image's channels
                extra = self._bound_addresses(info.channels, *bounds)
            if header is not slot.reused_for and not slot.snapshots and slot.viewed():
                if rules.result_header(operation, header) != slot.described[:6]:
                    self._move(slot)  # the library would give up a buffer that arrays still show
                else:
                    slot.reused_for = header  # the library reuses the buffer for this input
            slot.generation += 1  # slot.rerun(operation), inline
            slot.last_run = operation
            processor = slot.native.pointer
            entry(processor, info, *extra)
            del kept  # the input pixels were needed only during the call
            if self._take_error is not None:
                self._raise_taken(operation, processor)
            return slot.take(info, borrow, self)

    # Video input

    def open_video(self, name: Path, attempts: int = 1) -> bool:
        """Opens a video file, a still image (one frame), or any name OpenCV accepts; True when open."""
        name = rules.path("open_video", "name", name)
        attempts = rules.int32("open_video", "attempts", attempts)
        return bool(self._call("OpenVideo", name, attempts))

    def open_camera(self, index: int, attempts: int = 1) -> bool:
        """Opens camera number index; True when open."""
        index = rules.int32("open_camera", "index", index)
        attempts = rules.int32("open_camera", "attempts", attempts)
        return bool(self._call("OpenCamera", index, attempts))

    def close_capture(self) -> None:
        """Closes the video source; the frame read last stays available to write_frame."""
        self._call("CloseCapture")

    def video_info(self) -> VideoProperties:
        """Width, height, frame count and fps of the open source."""
        info = VideoInfo()
        self._call("GetVideoInfo", ctypes.byref(info))
        return VideoProperties(info.width, info.height, info.frameCount, info.fps)

    def read_frame(self, borrow: bool = False) -> Optional[np.ndarray]:
        """The next frame, or None at the end (and then write_frame has no frame).
        Borrowed, it is a read-only copy that the binding owns."""
        with self._lock:
            self._live()
            info = ImageInfo()
            slot = self._slots["read_frame"]
            slot.rerun("read_frame")
            self._frame = None  # a read that fails empties the processor's frame
            if not self._call_locked("ReadFrame", ctypes.byref(info)):
                return None
            self._frame = (info.width, info.height, info.type)
            return slot.take(info, borrow, self)

    def set_position_msec(self, msec: float) -> bool:
        """Moves the source to a time in milliseconds; True when the source did."""
        return bool(self._call("SetPositionMsec", rules.real("set_position_msec", "msec", msec)))

    def set_position_frame(self, index: int) -> bool:
        """Moves the source to frame index; True when the source did."""
        return bool(self._call("SetPositionFrame", rules.int32("set_position_frame", "index", index)))

    def set_fps(self, fps: float) -> bool:
        """Asks the source for a frame rate; True when it took it."""
        return bool(self._call("SetFps", rules.real("set_fps", "fps", fps)))

    # Video output

    def open_writer(self, path: Path, fourcc: Union[str, int], fps: float, width: int, height: int,
                    is_color: bool = True) -> bool:
        """Opens a video file for writing; fourcc as a string such as "MJPG". True when open.
        A still image: a .png path with "PNG " (or .jpg with "MJPG"), one write_image.

        The writer then takes frames of exactly width x height: (height, width, 3)
        blue-green-red ones when is_color, else one-channel ones; write_image and
        write_frame refuse any other with ValueError instead of letting OpenCV drop
        it or end the process. On the guarded table, settings no file stores
        faithfully (odd sizes, MJPG beyond FFmpeg's JPEG limit, ...) raise
        KorvaneRefusedError, and the writer that was open stays open (docs/guarded-table.md)."""
        operation = "open_writer"
        path = rules.path(operation, "path", path)
        code = rules.fourcc(operation, fourcc)
        fps = rules.real(operation, "fps", fps, positive=True)
        width, height = rules.frame_size(operation, width, height)
        with self._lock:
            self._live()
            previous, self._writer = self._writer, None  # opening closes the writer that was open
            try:
                opened = bool(self._call_locked("OpenWriter", path, code, fps, width, height, bool(is_color)))
            except KorvaneRefusedError:
                self._writer = previous  # a refused open reaches nothing: that writer stays open
                raise
            if opened:
                self._writer = (width, height, bool(is_color))
            return opened

    def close_writer(self) -> None:
        """Completes and closes the file being written."""
        with self._lock:
            self._call_locked("CloseWriter")
            self._writer = None

    def write_frame(self) -> None:
        """Appends the frame read last."""
        with self._lock:
            self._live()
            rules.writer_frame("write_frame", self._writer, self._frame)
            self._call_locked("WriteFrame")

    def write_image(self, image: np.ndarray) -> None:
        """Appends an image of your own; it is read in place and not changed."""
        with self._lock:
            self._live()
            info, kept = rules.image_info("write_image", image)
            rules.writer_frame("write_image", self._writer, (info.width, info.height, info.type))
            self._call_locked("WriteImage", ctypes.byref(info))
            del kept

    # Image operations: each returns its result, an array of its own unless borrow=True

    def flip_vertical(self, image: np.ndarray, borrow: bool = False) -> np.ndarray:
        """The image upside down."""
        return self._image_operation("flip_vertical", image, borrow)

    def flip_horizontal(self, image: np.ndarray, borrow: bool = False) -> np.ndarray:
        """The image mirrored left to right."""
        return self._image_operation("flip_horizontal", image, borrow)

    def invert(self, image: np.ndarray, borrow: bool = False) -> np.ndarray:
        """Every bit of every element flipped (255 - v for uint8)."""
        return self._image_operation("invert", image, borrow)

    def dilate(self, image: np.ndarray, borrow: bool = False) -> np.ndarray:
        """Maximum over each 3x3 neighbourhood."""
        return self._image_operation("dilate", image, borrow)

    def erode(self, image: np.ndarray, borrow: bool = False) -> np.ndarray:
        """Minimum over each 3x3 neighbourhood."""
        return self._image_operation("erode", image, borrow)

    def to_gray(self, image: np.ndarray, borrow: bool = False) -> np.ndarray:
        """Blue-green-red(-alpha) to one gray channel."""
        return self._image_operation("to_gray", image, borrow)

    def threshold_otsu(self, image: np.ndarray, borrow: bool = False) -> np.ndarray:
        """255 above the level Otsu's method picks, else 0. Shares its result
        buffer with threshold_fixed: either one ends the other's borrowed view."""
        return self._image_operation("threshold_otsu", image, borrow)

    def threshold_fixed(self, image: np.ndarray, level: int, borrow: bool = False) -> np.ndarray:
        """255 where a value is above level, else 0."""
        if type(level) is not int or not rules.INT32_MIN <= level <= rules.INT32_MAX:
            level = rules.int32("threshold_fixed", "level", level)
        return self._image_operation("threshold_fixed", image, borrow, (level,))

    def label_components(self, image: np.ndarray, borrow: bool = False) -> np.ndarray:
        """Colour map of the connected regions of a one-channel 8-bit image."""
        return self._image_operation("label_components", image, borrow)

    def mask_in_range(self, image: np.ndarray, lower: Bounds, upper: Bounds, borrow: bool = False) -> np.ndarray:
        """255 where every channel lies within [lower, upper]: one value each for
        one channel, (r, g, b) for three or four channels."""
        return self._image_operation("mask_in_range", image, borrow, bounds=(lower, upper))

    def _bound_addresses(self, channels: int, lower: Bounds, upper: Bounds) -> Tuple[int, int]:
        """The addresses of mask_in_range's checked bound bytes for an image of channels."""
        last_lower, last_upper, last_channels, arrays = self._bounds
        if lower is last_lower and upper is last_upper and channels == last_channels:
            return arrays[2], arrays[3]
        low, high = rules.bounds("mask_in_range", channels, lower, upper)
        arrays = ((ctypes.c_uint8 * len(low)).from_buffer_copy(low),
                  (ctypes.c_uint8 * len(high)).from_buffer_copy(high))
        arrays += (ctypes.addressof(arrays[0]), ctypes.addressof(arrays[1]))
        # Kept for the same objects next time only when they cannot change (tuples
        # and ints); the bytes stay alive with them.
        constant = type(lower) in (tuple, int) and type(upper) in (tuple, int)
        self._bounds = (lower, upper, channels, arrays) if constant else (None, None, None, arrays)
        return arrays[2], arrays[3]

    def detect_qr(self, image: np.ndarray, draw_outline: bool = False, outline_thickness: int = 2,
                  outline_color: Colour = (0, 255, 0), draw_text: bool = False, text_scale: float = 1.0,
                  text_color: Colour = (255, 0, 0), borrow: bool = False) -> QrDetection:
        """Finds and decodes one QR code. Colours are (r, g, b). The image of the
        result is the processor's copy of the input, annotated when a code was
        decoded and drawing was asked for (borrowed: valid until the next detect_qr)."""
        operation = "detect_qr"
        result = QrCodeResult()
        result.drawOutline = 1 if draw_outline else 0
        result.outlineThickness = rules.outline_thickness(operation, outline_thickness)
        result.drawText = 1 if draw_text else 0
        result.textScale = rules.real(operation, "text_scale", text_scale)
        result.outlineColor[:] = rules.colour(operation, "outline_color", outline_color)
        result.textColor[:] = rules.colour(operation, "text_color", text_color)
        with self._lock:
            self._live()
            entry, info, slot, known = self._operations[operation]
            kept, _ = rules.record(operation, image, info, known)
            slot.rerun(operation)
            processor = slot.native.pointer
            found = bool(entry(processor, info, ctypes.byref(result)))
            if not found and self._take_error is not None:
                self._raise_taken(operation, processor)
            del kept
            annotated = slot.take(info, borrow, self)
            if not found:
                return QrDetection(False, "", np.zeros((0, 2), np.int32), annotated)
            # Copied before the lock is let go: the next detect_qr frees these buffers.
            text = ctypes.string_at(result.text, result.textLength) if result.textLength > 0 else b""
            text = text.decode("utf-8", "surrogateescape")  # the library hands out UTF-8
            count = result.pointCount
            corners = np.array([(result.pointsX[i], result.pointsY[i]) for i in range(count)],
                               np.int32).reshape(count, 2)
        return QrDetection(True, text, corners, annotated)
