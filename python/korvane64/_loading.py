"""Finding and loading libKorvane64.so."""

import ctypes
import os

ENVIRONMENT_VARIABLE = "KORVANE64_LIBRARY"
LIBRARY_NAME = "libKorvane64.so"

_loaded = {}


def library_candidates(path=None):
    """Where the library is looked for, in order: an explicit path, the
    KORVANE64_LIBRARY environment variable, then next to the package (inside
    the package folder, then beside it)."""
    if path is not None:
        return [os.fspath(path)]
    from_environment = os.environ.get(ENVIRONMENT_VARIABLE)
    if from_environment:
        return [from_environment]
    here = os.path.dirname(os.path.abspath(__file__))
    return [os.path.join(here, LIBRARY_NAME), os.path.join(os.path.dirname(here), LIBRARY_NAME)]


def load_library(path=None):
    """The loaded library (one handle per file), with CreateInstance typed.

    Raises OSError naming every place that was tried when none holds the library."""
    candidates = library_candidates(path)
    explicit = path is not None or os.environ.get(ENVIRONMENT_VARIABLE)
    for candidate in candidates:
        key = os.path.abspath(candidate)
        if key in _loaded:
            return _loaded[key]
        if not explicit and not os.path.exists(candidate):
            continue
        try:
            library = ctypes.CDLL(candidate, mode=os.RTLD_NOW | os.RTLD_LOCAL)
        except OSError as error:
            raise OSError(f"cannot load Korvane64 from {candidate}: {error}") from None
        try:
            create = library.CreateInstance
        except AttributeError:
            raise OSError(f"{candidate} has no CreateInstance: not a Korvane64 library") from None
        create.argtypes = (ctypes.POINTER(ctypes.c_void_p), ctypes.c_int32)
        create.restype = ctypes.c_int32
        _loaded[key] = library
        return library
    raise OSError(
        f"{LIBRARY_NAME} not found (looked in {', '.join(candidates)}); "
        f"pass library=PATH or set {ENVIRONMENT_VARIABLE}")
