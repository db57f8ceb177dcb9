"""Every check the binding makes before it calls into the library.

The plain table checks only the few inputs on which OpenCV itself would crash:
whatever else OpenCV refuses raises a C++ exception, and a C++ exception that
reaches ctypes ends the Python process. So each call is checked here first, and
a refused argument raises ValueError naming the operation and the problem
(TypeError where an image is not an array at all). This module is the one list
of those rules; the processor only calls it.
"""

import math
import os
from typing import Any, Dict, FrozenSet, List, NamedTuple, NoReturn, Optional, Tuple

import numpy as np

from ._memory import data_pointer
from ._records import IMAGE_INFO_LAYOUT as _LAYOUT, ImageInfo

INT32_MIN, INT32_MAX = -(2 ** 31), 2 ** 31 - 1
MAX_CHANNELS = 512         # OpenCV's CV_CN_MAX
MAX_THICKNESS = 32767      # cv::polylines refuses thicker lines, and negative ones
# cv::flip mirrors a row of 2**31 - 1 pixels wrongly (it counts to width + 1 in
# an int), and cv::dilate and cv::erode size their row buffers in an int as
# (width + 2) pixels rounded up to 64 bytes: past these, OpenCV's arithmetic wraps.
MAX_MIRRORED_WIDTH = INT32_MAX - 1
MAX_MORPHOLOGY_ROW = INT32_MAX - 64
_MORPHOLOGY_OPERATIONS = ("dilate", "erode")
# Longest side per operation where OpenCV's arithmetic on a side wraps beyond it:
# cv::connectedComponentsWithStats rounds each side up to an even count in an
# int (std::length_error at 2**31 - 1); the QR readers' scaled copies double a
# side plus one in an int (std::bad_array_new_length from 2**30 - 1 on, measured
# on a (1, n) image through the guarded table; cv::resize asserts at 2**31 - 1).
MAX_SIDES = {"label_components": INT32_MAX - 1, "detect_qr": 2 ** 30 - 2}

# numpy element type -> OpenCV depth code.
DEPTHS = {
    np.dtype(np.uint8): 0, np.dtype(np.int8): 1, np.dtype(np.uint16): 2, np.dtype(np.int16): 3,
    np.dtype(np.int32): 4, np.dtype(np.float32): 5, np.dtype(np.float64): 6, np.dtype(np.float16): 7,
}
DTYPES = {depth: dtype for dtype, depth in DEPTHS.items()}

_ALL = frozenset(DEPTHS)
_U8 = frozenset({np.dtype(np.uint8)})
_MORPHOLOGY = frozenset(np.dtype(t) for t in (np.uint8, np.uint16, np.int16, np.float32, np.float64))
_COLOUR_CONVERSION = frozenset(np.dtype(t) for t in (np.uint8, np.uint16, np.float32))
_NOT_HALF = _ALL - {np.dtype(np.float16)}


class ImageRule(NamedTuple):
    """What one operation accepts as its input image."""
    dtypes: FrozenSet[np.dtype]
    channels: Optional[FrozenSet[int]]  # None: any count
    # Element types accepted only with these channel counts (four-channel
    # masks go through a colour conversion first).
    four_channel_dtypes: Optional[FrozenSet[np.dtype]] = None


# Operation (the Processor method) -> the input it accepts, as OpenCV 4 accepts it.
IMAGE_RULES = {
    "flip_vertical": ImageRule(_ALL, None),                        # cv::flip: any element
    "flip_horizontal": ImageRule(_ALL, None),
    "invert": ImageRule(_ALL, None),                               # cv::bitwise_not: any element
    "dilate": ImageRule(_MORPHOLOGY, None),                        # cv::dilate
    "erode": ImageRule(_MORPHOLOGY, None),                         # cv::erode
    "to_gray": ImageRule(_COLOUR_CONVERSION, frozenset({3, 4})),   # cv::cvtColor BGR2GRAY
    "threshold_otsu": ImageRule(frozenset({np.dtype(np.uint8), np.dtype(np.uint16)}), frozenset({1})),
    "threshold_fixed": ImageRule(_MORPHOLOGY, None),               # cv::threshold
    "label_components": ImageRule(frozenset({np.dtype(np.uint8), np.dtype(np.int8)}), frozenset({1})),
    # cv::inRange; the library does nothing at all for other channel counts.
    "mask_in_range": ImageRule(_NOT_HALF, frozenset({1, 3, 4}),
                               four_channel_dtypes=_COLOUR_CONVERSION),
    "detect_qr": ImageRule(_U8, frozenset({1, 3, 4})),             # cv::QRCodeDetector and the fallbacks
    # cv::VideoWriter takes 8-bit frames; the FFmpeg writer drops four-channel
    # ones, so it is one channel (gray writer) or three (colour writer), see writer_frame.
    "write_image": ImageRule(_U8, frozenset({1, 3})),
}


def _either(items):
    items = [str(item) for item in items]
    return items[0] if len(items) == 1 else ", ".join(items[:-1]) + " or " + items[-1]


def fail(operation: str, problem: str) -> NoReturn:
    """Raises the ValueError of a refused call: "operation: problem"."""
    raise ValueError(f"{operation}: {problem}")


def image_header(operation: str, image: np.ndarray) -> Tuple[int, int, int, int, int, int]:
    """The first six ImageInfo fields (type, depth, channels, width, height,
    continuous) for an array of this element type and shape, or ValueError.

    The answer depends on nothing but (operation, dtype, shape), which is why
    record() can keep it."""
    if image.ndim not in (2, 3):
        fail(operation, f"expects a 2-d (rows, columns) or 3-d (rows, columns, channels) array, "
                        f"not {image.ndim}-d")
    if image.dtype not in DEPTHS:
        if image.dtype.byteorder not in "=|" and image.dtype.newbyteorder("=") in DEPTHS:
            fail(operation, f"element type {image.dtype.str} is in the other byte order; the library takes "
                            f"the native one: image.astype(image.dtype.newbyteorder('='))")
        fail(operation, f"element type {image.dtype} is not an image type "
                        f"(uint8, int8, uint16, int16, int32, float32, float64, float16)")
    height, width = image.shape[:2]
    channels = image.shape[2] if image.ndim == 3 else 1
    if height == 0 or width == 0 or channels == 0:
        fail(operation, f"the image is empty (shape {image.shape})")
    if channels > MAX_CHANNELS:
        fail(operation, f"{channels} channels; at most {MAX_CHANNELS}")
    if image.size > INT32_MAX:
        fail(operation, f"the image has {image.size} elements; at most {INT32_MAX} (shape {image.shape})")
    row = image.nbytes // height
    if row > INT32_MAX:
        fail(operation, f"the image is too large (shape {image.shape})")
    if operation == "flip_horizontal" and width > MAX_MIRRORED_WIDTH:
        fail(operation, f"takes a width of at most {MAX_MIRRORED_WIDTH} pixels, not {width}")
    if operation in _MORPHOLOGY_OPERATIONS and row + 2 * (row // width) > MAX_MORPHOLOGY_ROW:
        fail(operation, f"takes a row of at most {MAX_MORPHOLOGY_ROW} bytes with its border, "
                        f"not {row} bytes (shape {image.shape})")

    longest = MAX_SIDES.get(operation)
    if longest is not None and max(width, height) > longest:
        fail(operation, f"takes a side of at most {longest} pixels, not {width}x{height}")

    rule = IMAGE_RULES.get(operation)
    if rule is not None:
        if rule.channels is not None and channels not in rule.channels:
            fail(operation, f"takes {_either(sorted(rule.channels))} channel(s), not {channels}")
        dtypes = rule.dtypes
        if channels == 4 and rule.four_channel_dtypes is not None:
            dtypes = rule.four_channel_dtypes
        if image.dtype not in dtypes:
            fail(operation, f"takes {_either(sorted(str(d) for d in dtypes))} elements with {channels} channel(s), "
                            f"not {image.dtype}")
    depth = DEPTHS[image.dtype]
    return depth + 8 * (channels - 1), depth, channels, width, height, 1


# Operation -> {(dtype, shape): the accepted header}. Bounded: a stream of ever
# new shapes only costs the checks again.
_HEADERS: Dict[str, Dict[Tuple[np.dtype, Tuple[int, ...]], Tuple[int, ...]]] = {}
_HEADERS_KEPT = 64


def headers(operation: str) -> Dict[Tuple[np.dtype, Tuple[int, ...]], Tuple[int, ...]]:
    """The accepted headers of operation, for record."""
    return _HEADERS.setdefault(operation, {})


_NDARRAY = np.ndarray
_PACK = _LAYOUT.pack_into


def record(operation: str, image: Any, info: ImageInfo, known: Optional[dict] = None
           ) -> Tuple[np.ndarray, Tuple[int, ...]]:
    """Fills info to describe image's pixels for operation, or raises
    ValueError (TypeError for what is no array); returns the array to keep
    alive during the call and the header written (one object per accepted
    dtype and shape, see headers). known is headers(operation), passed by
    callers that keep it.

    A C-contiguous array is used in place; any other is first made contiguous
    (that one copy is the only one). A borrowed result must still be valid."""
    if type(image) is not _NDARRAY:
        if not isinstance(image, _NDARRAY):
            raise TypeError(f"{operation}: expects a numpy array, not {type(image).__name__}")
        check = getattr(image, "check", None)
        if check is not None:
            check()
    if known is None:
        known = headers(operation)
    header = known.get((image.dtype, image.shape))
    if header is None:
        header = image_header(operation, image)
        if len(known) >= _HEADERS_KEPT:
            known.clear()
        known[image.dtype, image.shape] = header
    if not image.flags.c_contiguous:
        image = np.ascontiguousarray(image)
    _PACK(info, 0, *header, data_pointer(image))
    return image, header


def result_header(operation: str, header: Tuple[int, ...]) -> Tuple[int, ...]:
    """The first six ImageInfo fields of the result that operation makes of an
    input with these fields: what the result buffer must hold for the library
    to reuse it rather than allocate another."""
    _, depth, _, width, height, _ = header
    if operation == "to_gray":
        return depth, depth, 1, width, height, 1
    if operation == "mask_in_range":
        return 0, 0, 1, width, height, 1
    return tuple(header)  # flips, inversion, morphology and thresholds keep type and size


def image_info(operation: str, image: np.ndarray) -> Tuple[ImageInfo, np.ndarray]:
    """(a new ImageInfo over the array's own pixels, the array to keep alive); see record."""
    info = ImageInfo()
    kept, _ = record(operation, image, info)
    return info, kept


def writer_frame(operation: str, writer: Optional[Tuple[int, int, bool]],
                 frame: Optional[Tuple[int, int, int]]) -> None:
    """Refuses a frame that the open writer would drop (the FFmpeg writer) or
    raise on (OpenCV's writers take 8-bit frames only). writer is (width,
    height, is_color) as it was opened, or None when no writer is open; frame
    is (width, height, type) as ImageInfo gives them, or None when there is none."""
    if writer is None:
        fail(operation, "no writer is open (open_writer first, and check that it returned True)")
    if frame is None:
        fail(operation, "no frame has been read (read_frame first, and check that it returned a frame)")
    width, height, image_type = frame
    channels = image_type // 8 + 1
    if image_type % 8 != 0:
        fail(operation, f"the writer takes uint8 frames; this frame is {DTYPES[image_type % 8]} "
                        f"(convert it, and write it with write_image)")
    expected_width, expected_height, is_color = writer
    expected_channels = 3 if is_color else 1
    if (width, height, channels) != (expected_width, expected_height, expected_channels):
        mode = "colour" if is_color else "gray"
        shape = f"({expected_height}, {expected_width}, 3)" if is_color else f"({expected_height}, {expected_width})"
        fail(operation, f"the writer was opened for {expected_width}x{expected_height} {mode} frames, shape {shape}; "
                        f"this frame is {width}x{height} with {channels} channel{'s' if channels != 1 else ''}")


def int32(operation: str, name: str, value: Any) -> int:
    """value as an int that fits int32."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, np.integer)):
        fail(operation, f"{name} must be a whole number, not {value!r}")
    if not INT32_MIN <= int(value) <= INT32_MAX:
        fail(operation, f"{name} {value} does not fit in 32 bits")
    return int(value)


def real(operation: str, name: str, value: Any, positive: bool = False) -> float:
    """value as a float; positive also demands a finite number above zero."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, float, np.integer, np.floating)):
        fail(operation, f"{name} must be a number, not {value!r}")
    value = float(value)
    if positive and not (math.isfinite(value) and value > 0):
        fail(operation, f"{name} must be a finite number above 0, not {value}")
    return value


def path(operation: str, name: str, value: Any) -> bytes:
    """A file name as bytes with no NUL, the library's zero-terminated string;
    str names in the file system's encoding, as os.listdir gives them."""
    try:
        value = os.fsencode(value)
    except TypeError:
        fail(operation, f"{name} must be a str, bytes or path, not {type(value).__name__}")
    if b"\0" in value:
        fail(operation, f"{name} contains a NUL character")
    return value


def fourcc(operation: str, code: Any) -> int:
    """A four-character codec code ("MJPG") packed as OpenCV packs it."""
    if isinstance(code, (int, np.integer)) and not isinstance(code, bool):
        return int32(operation, "fourcc", code)
    if not isinstance(code, str) or len(code) != 4 or not all(32 <= ord(c) < 127 for c in code):
        fail(operation, f"fourcc must be four ASCII characters such as 'MJPG', not {code!r}")
    packed = 0
    for character in reversed(code):
        packed = (packed << 8) | ord(character)
    return packed - (1 << 32) if packed > INT32_MAX else packed


def frame_size(operation: str, width: Any, height: Any) -> Tuple[int, int]:
    """(width, height) as positive int32 values."""
    width = int32(operation, "width", width)
    height = int32(operation, "height", height)
    if width <= 0 or height <= 0:
        fail(operation, f"the frame size must be positive, not {width}x{height}")
    return width, height


def bounds(operation: str, channels: int, lower: Any, upper: Any) -> List[bytes]:
    """The mask bounds as byte arrays: one value each for a one-channel image,
    three (red, green, blue) for three or four channels; every value 0 to 255."""
    needed = 1 if channels == 1 else 3
    converted = []
    for name, value in (("lower", lower), ("upper", upper)):
        values = [value] if isinstance(value, (int, np.integer)) and not isinstance(value, bool) else value
        try:
            values = list(values)
        except TypeError:
            fail(operation, f"{name} must be a sequence of {needed} value(s), not {value!r}")
        if len(values) != needed:
            fail(operation, f"{name} needs {needed} value(s) for a {channels}-channel image, not {len(values)}")
        for v in values:
            if isinstance(v, bool) or not isinstance(v, (int, np.integer)) or not 0 <= int(v) <= 255:
                fail(operation, f"{name} values must be whole numbers from 0 to 255, not {v!r}")
        converted.append(bytes(int(v) for v in values))
    return converted


def colour(operation: str, name: str, value: Any) -> bytes:
    """An (r, g, b) tuple of whole numbers 0 to 255, as three bytes."""
    try:
        values = list(value)
    except TypeError:
        fail(operation, f"{name} must be an (r, g, b) tuple, not {value!r}")
    if len(values) != 3 or any(isinstance(v, bool) or not isinstance(v, (int, np.integer)) or not 0 <= int(v) <= 255
                               for v in values):
        fail(operation, f"{name} must be an (r, g, b) tuple of whole numbers from 0 to 255, not {value!r}")
    return bytes(int(v) for v in values)


def outline_thickness(operation: str, value: Any) -> int:
    """An outline thickness cv::polylines accepts."""
    value = int32(operation, "outline_thickness", value)
    if not 0 <= value <= MAX_THICKNESS:
        fail(operation, f"outline_thickness must be from 0 to {MAX_THICKNESS}, not {value}")
    return value
