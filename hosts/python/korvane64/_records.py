"""The C records and the function table of korvane64.h, as ctypes types."""

import ctypes
import struct

SLOT_COUNT = 25


class ImageInfo(ctypes.Structure):
    """An image in memory (32 bytes): type, depth, channels, size, pixels."""

    _fields_ = [
        ("type", ctypes.c_int32),
        ("depth", ctypes.c_int32),
        ("channels", ctypes.c_int32),
        ("width", ctypes.c_int32),
        ("height", ctypes.c_int32),
        ("continuous", ctypes.c_uint8),
        ("reserved", ctypes.c_uint8 * 3),
        ("data", ctypes.c_void_p),
    ]


class VideoInfo(ctypes.Structure):
    """Properties of the open video source (24 bytes)."""

    _fields_ = [
        ("width", ctypes.c_int32),
        ("height", ctypes.c_int32),
        ("frameCount", ctypes.c_int32),
        ("reserved", ctypes.c_uint8 * 4),
        ("fps", ctypes.c_double),
    ]


class QrCodeResult(ctypes.Structure):
    """QR result (out) and drawing options (in), 72 bytes; colours are red, green, blue."""

    _fields_ = [
        ("textLength", ctypes.c_int32),
        ("reserved0", ctypes.c_uint8 * 4),
        ("text", ctypes.c_void_p),
        ("pointCount", ctypes.c_int32),
        ("reserved1", ctypes.c_uint8 * 4),
        ("pointsX", ctypes.POINTER(ctypes.c_int32)),
        ("pointsY", ctypes.POINTER(ctypes.c_int32)),
        ("drawOutline", ctypes.c_uint8),
        ("reserved2", ctypes.c_uint8 * 3),
        ("outlineThickness", ctypes.c_int32),
        ("drawText", ctypes.c_uint8),
        ("reserved3", ctypes.c_uint8 * 7),
        ("textScale", ctypes.c_double),
        ("outlineColor", ctypes.c_uint8 * 3),
        ("textColor", ctypes.c_uint8 * 3),
        ("reserved4", ctypes.c_uint8 * 2),
    ]


# ImageInfo's fields as one struct: type, depth, channels, width, height,
# continuous, three padding bytes, data. One pack_into or unpack_from reads or
# writes the whole record, far cheaper than seven ctypes field accesses.
IMAGE_INFO_LAYOUT = struct.Struct("=5iB3xQ")
assert IMAGE_INFO_LAYOUT.size == 32

assert ctypes.sizeof(ImageInfo) == 32
assert ctypes.sizeof(VideoInfo) == 24
assert ctypes.sizeof(QrCodeResult) == 72

_P = ctypes.c_void_p  # the processor, opaque
_IMAGE = ctypes.POINTER(ImageInfo)

# Table slot -> (entry name, result type, argument types after the processor).
ENTRIES = {
    1: ("Release", None, ()),
    2: ("OpenVideo", ctypes.c_bool, (ctypes.c_char_p, ctypes.c_int32)),
    3: ("OpenCamera", ctypes.c_bool, (ctypes.c_int32, ctypes.c_int32)),
    4: ("CloseCapture", None, ()),
    5: ("GetVideoInfo", None, (ctypes.POINTER(VideoInfo),)),
    6: ("ReadFrame", ctypes.c_bool, (_IMAGE,)),
    7: ("OpenWriter", ctypes.c_bool,
        (ctypes.c_char_p, ctypes.c_int32, ctypes.c_double, ctypes.c_int32, ctypes.c_int32, ctypes.c_bool)),
    8: ("CloseWriter", None, ()),
    9: ("WriteFrame", None, ()),
    10: ("WriteImage", None, (_IMAGE,)),
    11: ("SetPositionMsec", ctypes.c_bool, (ctypes.c_double,)),
    12: ("SetPositionFrame", ctypes.c_bool, (ctypes.c_int32,)),
    13: ("SetFps", ctypes.c_bool, (ctypes.c_double,)),
    14: ("FlipVertical", None, (_IMAGE,)),
    15: ("FlipHorizontal", None, (_IMAGE,)),
    16: ("Invert", None, (_IMAGE,)),
    17: ("Dilate", None, (_IMAGE,)),
    18: ("Erode", None, (_IMAGE,)),
    19: ("ToGray", None, (_IMAGE,)),
    20: ("ThresholdOtsu", None, (_IMAGE,)),
    21: ("ThresholdFixed", None, (_IMAGE, ctypes.c_int32)),
    22: ("LabelComponents", None, (_IMAGE,)),
    23: ("MaskInRange", None, (_IMAGE, ctypes.c_void_p, ctypes.c_void_p)),  # the bound bytes' addresses
    24: ("DetectQrCode", ctypes.c_bool, (_IMAGE, ctypes.POINTER(QrCodeResult))),
}


# One C function type per entry, made once: binding a table is then one call per slot.
PROTOTYPES = {slot: ctypes.CFUNCTYPE(result, _P, *arguments) for slot, (_, result, arguments) in ENTRIES.items()}


def bind_entries(table) -> dict:
    """Typed callables for slots 1..24 of a filled table (an array of 25 void pointers)."""
    return {ENTRIES[slot][0]: prototype(table[slot]) for slot, prototype in PROTOTYPES.items()}
