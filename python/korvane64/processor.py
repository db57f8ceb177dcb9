"""The Processor: one Korvane64 processor and its function table."""

import ctypes
from typing import NamedTuple

import numpy as np

from . import rules
from ._loading import load_library
from ._records import SLOT_COUNT, ImageInfo, QrCodeResult, VideoInfo, bind_entries


class ReleasedError(RuntimeError):
    """Raised when a released Processor is used."""


class VideoProperties(NamedTuple):
    width: int
    height: int
    frame_count: int
    fps: float


class QrDetection(NamedTuple):
    found: bool            # a non-empty text was decoded
    text: bytes            # the decoded bytes (b"" when not found)
    corners: np.ndarray    # (n, 2) int32 x, y of the corner points, a copy
    image: np.ndarray      # the processor's copy of the input, annotated as asked


def _view(info, copy):
    """A numpy array over the image an ImageInfo describes.

    Without copy it is a read-only view onto processor memory: valid until the
    same operation runs again on that processor, or until release."""
    channels = info.type // 8 + 1
    dtype = rules.DTYPES[info.type % 8]
    shape = (info.height, info.width) if channels == 1 else (info.height, info.width, channels)
    if not info.data or info.width <= 0 or info.height <= 0:
        return np.zeros((0, 0) if channels == 1 else (0, 0, channels), dtype)
    if not info.continuous:
        raise RuntimeError("the library described an image with gaps between rows; it cannot be viewed")
    size = info.width * info.height * channels * dtype.itemsize
    memory = (ctypes.c_uint8 * size).from_address(info.data)
    array = np.ctypeslib.as_array(memory).view(dtype).reshape(shape)
    if copy:
        return array.copy()
    array.flags.writeable = False
    return array


class Processor:
    """A Korvane64 processor. Use it as a context manager:

        with Processor() as p:
            gray = p.to_gray(picture)

    Leaving the block calls Release exactly once; any later call raises
    ReleasedError. Image results are views onto processor memory (see _view);
    pass copy=True for an array of your own."""

    def __init__(self, library=None):
        self._library = load_library(library)
        table = (ctypes.c_void_p * SLOT_COUNT)()
        if self._library.CreateInstance(table, SLOT_COUNT) != SLOT_COUNT:
            raise RuntimeError("CreateInstance could not create a processor")
        self._processor = ctypes.c_void_p(table[0])
        self._entries = bind_entries(table)

    # Lifetime

    def __enter__(self):
        self._live()
        return self

    def __exit__(self, *exc):
        self.release()
        return False

    def release(self):
        """Releases the processor (at most once); every view it handed out dies with it."""
        if self._processor is not None:
            processor, self._processor = self._processor, None
            self._entries["Release"](processor)

    close = release

    def __del__(self):
        if getattr(self, "_processor", None) is not None:
            self.release()

    @property
    def released(self):
        return self._processor is None

    def _live(self):
        if self._processor is None:
            raise ReleasedError("this Processor has been released; create a new one")
        return self._processor

    def _call(self, entry, *arguments):
        processor = self._live()
        return self._entries[entry](processor, *arguments)

    def _image_operation(self, operation, entry, image, copy, *extra):
        self._live()
        info, kept = rules.image_info(operation, image)
        self._call(entry, ctypes.byref(info), *extra)
        del kept  # the input pixels were needed only during the call
        return _view(info, copy)

    # Video input

    def open_video(self, name, attempts=1):
        """Opens a video file (or any name OpenCV accepts); True when open."""
        name = rules.path("open_video", "name", name)
        attempts = rules.int32("open_video", "attempts", attempts)
        return bool(self._call("OpenVideo", name, attempts))

    def open_camera(self, index, attempts=1):
        index = rules.int32("open_camera", "index", index)
        attempts = rules.int32("open_camera", "attempts", attempts)
        return bool(self._call("OpenCamera", index, attempts))

    def close_capture(self):
        self._call("CloseCapture")

    def video_info(self):
        """Width, height, frame count and fps of the open source."""
        info = VideoInfo()
        self._call("GetVideoInfo", ctypes.byref(info))
        return VideoProperties(info.width, info.height, info.frameCount, info.fps)

    def read_frame(self, copy=False):
        """The next frame (a view valid until the next read_frame), or None at the end."""
        info = ImageInfo()
        if not self._call("ReadFrame", ctypes.byref(info)):
            return None
        return _view(info, copy)

    def set_position_msec(self, msec):
        return bool(self._call("SetPositionMsec", rules.real("set_position_msec", "msec", msec)))

    def set_position_frame(self, index):
        return bool(self._call("SetPositionFrame", rules.int32("set_position_frame", "index", index)))

    def set_fps(self, fps):
        return bool(self._call("SetFps", rules.real("set_fps", "fps", fps)))

    # Video output

    def open_writer(self, path, fourcc, fps, width, height, is_color=True):
        """Opens a video file for writing; fourcc as a string such as "MJPG". True when open."""
        operation = "open_writer"
        path = rules.path(operation, "path", path)
        code = rules.fourcc(operation, fourcc)
        fps = rules.real(operation, "fps", fps, positive=True)
        width, height = rules.frame_size(operation, width, height)
        return bool(self._call("OpenWriter", path, code, fps, width, height, bool(is_color)))

    def close_writer(self):
        self._call("CloseWriter")

    def write_frame(self):
        """Appends the frame read last."""
        self._call("WriteFrame")

    def write_image(self, image):
        """Appends an image of your own; it is read in place and not changed."""
        self._live()
        info, kept = rules.image_info("write_image", image)
        self._call("WriteImage", ctypes.byref(info))
        del kept

    # Image operations: each returns its result (a view unless copy=True)

    def flip_vertical(self, image, copy=False):
        return self._image_operation("flip_vertical", "FlipVertical", image, copy)

    def flip_horizontal(self, image, copy=False):
        return self._image_operation("flip_horizontal", "FlipHorizontal", image, copy)

    def invert(self, image, copy=False):
        return self._image_operation("invert", "Invert", image, copy)

    def dilate(self, image, copy=False):
        return self._image_operation("dilate", "Dilate", image, copy)

    def erode(self, image, copy=False):
        return self._image_operation("erode", "Erode", image, copy)

    def to_gray(self, image, copy=False):
        """Blue-green-red(-alpha) to one gray channel."""
        return self._image_operation("to_gray", "ToGray", image, copy)

    def threshold_otsu(self, image, copy=False):
        """Shares its result with threshold_fixed: either one overwrites the other's view."""
        return self._image_operation("threshold_otsu", "ThresholdOtsu", image, copy)

    def threshold_fixed(self, image, level, copy=False):
        """255 where a value is above level, else 0."""
        level = rules.int32("threshold_fixed", "level", level)
        return self._image_operation("threshold_fixed", "ThresholdFixed", image, copy, level)

    def label_components(self, image, copy=False):
        """Colour map of the connected regions of a one-channel 8-bit image."""
        return self._image_operation("label_components", "LabelComponents", image, copy)

    def mask_in_range(self, image, lower, upper, copy=False):
        """255 where every channel lies within [lower, upper]: one value each for
        one channel, (r, g, b) for three or four channels."""
        operation = "mask_in_range"
        self._live()
        info, kept = rules.image_info(operation, image)
        low, high = rules.bounds(operation, info.channels, lower, upper)
        low = (ctypes.c_uint8 * len(low)).from_buffer_copy(low)
        high = (ctypes.c_uint8 * len(high)).from_buffer_copy(high)
        self._call("MaskInRange", ctypes.byref(info), low, high)
        del kept
        return _view(info, copy)

    def detect_qr(self, image, draw_outline=False, outline_thickness=2, outline_color=(0, 255, 0),
                  draw_text=False, text_scale=1.0, text_color=(255, 0, 0), copy=False):
        """Finds and decodes one QR code. Colours are (r, g, b). The image of the
        result is the processor's copy of the input, annotated when a code was
        decoded and drawing was asked for; it stays valid until the next detect_qr."""
        operation = "detect_qr"
        self._live()
        result = QrCodeResult()
        result.drawOutline = 1 if draw_outline else 0
        result.outlineThickness = rules.outline_thickness(operation, outline_thickness)
        result.drawText = 1 if draw_text else 0
        result.textScale = rules.real(operation, "text_scale", text_scale)
        result.outlineColor[:] = rules.colour(operation, "outline_color", outline_color)
        result.textColor[:] = rules.colour(operation, "text_color", text_color)
        info, kept = rules.image_info(operation, image)
        found = bool(self._call("DetectQrCode", ctypes.byref(info), ctypes.byref(result)))
        del kept
        annotated = _view(info, copy)
        if not found:
            return QrDetection(False, b"", np.zeros((0, 2), np.int32), annotated)
        text = ctypes.string_at(result.text, result.textLength) if result.textLength > 0 else b""
        count = result.pointCount
        corners = np.array([(result.pointsX[i], result.pointsY[i]) for i in range(count)], np.int32).reshape(count, 2)
        return QrDetection(True, text, corners, annotated)
