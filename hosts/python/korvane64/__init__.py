"""Korvane64 for Python: the library's function table behind a Processor class.

    from korvane64 import Processor
    with Processor() as p:              # finds libKorvane64.so, see load_library
        gray = p.to_gray(bgr_image)     # numpy in, a numpy array of its own out
        view = p.to_gray(bgr_image, borrow=True)  # no copy: a checked, read-only view

The library is looked for at an explicit Processor(library=PATH), then at the
path in the KORVANE64_LIBRARY environment variable, then next to this package,
then where `cmake --install` recorded it, then through the dynamic loader.
Arguments the library's OpenCV calls would refuse raise ValueError (see rules).
When libKorvane64Guarded.so lies next to the library (or KORVANE64_GUARDED_LIBRARY
names it), processors run on its guarded table, and what OpenCV refuses beyond
those checks raises KorvaneError (KorvaneInputError, a ValueError, for refused
input; KorvaneMemoryError, a MemoryError, when memory ran out; KorvaneRefusedError,
a ValueError, for what the guarded table itself refuses) instead of ending the
process. The exception's message is the reason; OpenCV's function, file and line
are attributes of it.
"""

from ._errors import KorvaneError, KorvaneInputError, KorvaneMemoryError, KorvaneRefusedError
from ._loading import ENVIRONMENT_VARIABLE, GUARDED_VARIABLE, load_guarded, load_library
from .processor import BorrowedArray, Processor, QrDetection, ReleasedError, VideoProperties
from .rules import IMAGE_RULES


def fourcc(code: str) -> int:
    """The int32 OpenCV makes of a four-character codec code such as "MJPG"."""
    from .rules import fourcc as pack
    return pack("fourcc", code)


__all__ = ["Processor", "BorrowedArray", "QrDetection", "ReleasedError", "VideoProperties", "IMAGE_RULES",
           "KorvaneError", "KorvaneInputError", "KorvaneMemoryError", "KorvaneRefusedError",
           "ENVIRONMENT_VARIABLE", "GUARDED_VARIABLE", "load_library", "load_guarded", "fourcc"]
