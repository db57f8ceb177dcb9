"""Finding and loading libKorvane64.so (Korvane64.dll on Windows)."""

import ctypes
import os
import sys
from typing import Dict, List, Optional, Union

ENVIRONMENT_VARIABLE = "KORVANE64_LIBRARY"
LIBRARY_NAME = "libKorvane64.so"
SONAME = "libKorvane64.so.0"
# The guarded table's companion library: a path, or "off" for the plain table.
GUARDED_VARIABLE = "KORVANE64_GUARDED_LIBRARY"
GUARDED_NAME = "libKorvane64Guarded.so"
GUARDED_SONAME = "libKorvane64Guarded.so.0"
if sys.platform == "win32":
    # No lib prefix and no soname; a DLL loaded by path finds the DLLs it needs
    # (OpenCV's, the GCC runtime) in its own folder, which ctypes searches.
    LIBRARY_NAME = SONAME = "Korvane64.dll"
    GUARDED_NAME = GUARDED_SONAME = "Korvane64Guarded.dll"
_OFF = ("0", "off", "no", "false")

_loaded: Dict[str, ctypes.CDLL] = {}
_guarded: Dict[str, Optional[ctypes.CDLL]] = {}


def _path_text(name: str, kinds: str, value) -> str:
    """A path given as str, bytes or path object, as str (bytes decoded as the file system does)."""
    try:
        return os.fsdecode(value)
    except TypeError:
        raise TypeError(f"{name} must be {kinds}, not {type(value).__name__}") from None


def _installed_location(here: str) -> Optional[str]:
    """The library's path recorded by `cmake --install` in the installed package
    (relative to the package folder, or absolute), or None."""
    try:
        from ._location import LIBRARY
    except ImportError:
        return None
    return os.path.normpath(os.path.join(here, LIBRARY))


def library_candidates(path: Optional[Union[str, bytes, "os.PathLike[str]"]] = None) -> List[str]:
    """Where the library is looked for, in order: an explicit path, the
    KORVANE64_LIBRARY environment variable, then next to the package (inside
    the package folder, then beside it), then where `cmake --install` recorded
    it, then by name through the system's dynamic loader (its cache and standard
    folders, as for any installed shared library)."""
    if path is not None:
        return [_path_text("library", "a str, bytes or path", path)]
    from_environment = os.environ.get(ENVIRONMENT_VARIABLE)
    if from_environment:
        return [from_environment]
    here = os.path.dirname(os.path.abspath(__file__))
    candidates = [os.path.join(here, LIBRARY_NAME), os.path.join(os.path.dirname(here), LIBRARY_NAME)]
    installed = _installed_location(here)
    if installed:
        candidates.append(installed)
    return candidates + [SONAME, LIBRARY_NAME]


def load_library(path: Optional[Union[str, bytes, "os.PathLike[str]"]] = None) -> ctypes.CDLL:
    """The loaded library (one handle per file), with CreateInstance typed.

    Raises OSError naming every place that was tried when none holds the library."""
    candidates = library_candidates(path)
    explicit = path is not None or bool(os.environ.get(ENVIRONMENT_VARIABLE))
    for candidate in candidates:
        by_name = os.sep not in candidate
        key = candidate if by_name else os.path.abspath(candidate)
        if key in _loaded:
            return _loaded[key]
        if not explicit and not by_name and not os.path.exists(candidate):
            continue
        try:
            library = ctypes.CDLL(candidate, mode=os.RTLD_NOW | os.RTLD_LOCAL)
        except OSError as error:
            if by_name and not explicit:
                continue  # not known to the dynamic loader either
            raise OSError(f"cannot load Korvane64 from {candidate}: {error}") from None
        try:
            create = library.CreateInstance
        except AttributeError:
            raise OSError(f"{candidate} has no CreateInstance: not a Korvane64 library") from None
        create.argtypes = (ctypes.POINTER(ctypes.c_void_p), ctypes.c_int32)
        create.restype = ctypes.c_int32
        library.korvane_location = candidate  # where the companion library is looked for
        _loaded[key] = library
        return library
    raise OSError(
        f"{LIBRARY_NAME} not found (looked in {', '.join(candidates)}); "
        f"pass library=PATH or set {ENVIRONMENT_VARIABLE}")



def _open_guarded(candidate: str) -> ctypes.CDLL:
    library = ctypes.CDLL(candidate, mode=os.RTLD_NOW | os.RTLD_LOCAL)
    try:
        create, take = library.CreateGuardedInstance, library.TakeLastError
    except AttributeError:
        raise OSError(f"{candidate} has no CreateGuardedInstance and TakeLastError: "
                      f"not the Korvane64 guarded library") from None
    create.argtypes = (ctypes.POINTER(ctypes.c_void_p), ctypes.c_int32)
    create.restype = ctypes.c_int32
    take.argtypes = (ctypes.c_void_p, ctypes.c_void_p)
    take.restype = ctypes.c_int32
    return library


def load_guarded(main: ctypes.CDLL, guarded: Union[None, bool, str, bytes, "os.PathLike[str]"] = None
                 ) -> Optional[ctypes.CDLL]:
    """The guarded table's library for the loaded main library, or None for the plain table.

    guarded None: the path in KORVANE64_GUARDED_LIBRARY ("off" for none), else
    libKorvane64Guarded.so next to the main library (by name when the main
    library was found by name), used when it is there. True: the same places,
    and OSError when it is in none of them. False: None. A path: that file."""
    if guarded is False:
        return None
    explicit = guarded not in (None, True)
    if not explicit:
        setting = os.environ.get(GUARDED_VARIABLE, "")
        if setting.lower() in _OFF:
            if guarded is True:
                raise OSError(f"the guarded library is required, but {GUARDED_VARIABLE}={setting}")
            return None
        if setting:
            guarded, explicit = setting, True
    if explicit:
        candidates = [_path_text("guarded", "True, False, None, a str, bytes or path", guarded)]
    else:
        location = getattr(main, "korvane_location", SONAME)
        folder = os.path.dirname(location)
        candidates = ([os.path.join(folder, GUARDED_NAME), os.path.join(folder, GUARDED_SONAME)] if folder
                      else [GUARDED_SONAME, GUARDED_NAME])
    for candidate in candidates:
        by_name = os.sep not in candidate
        key = candidate if by_name else os.path.abspath(candidate)
        if key in _guarded:
            found = _guarded[key]
        elif not explicit and not by_name and not os.path.exists(candidate):
            continue
        else:
            try:
                found = _open_guarded(candidate)
            except OSError as error:
                if explicit:
                    raise OSError(f"cannot load the Korvane64 guarded library from {candidate}: {error}") from None
                found = None
            _guarded[key] = found
        if found is not None:
            return found
    if guarded is True:
        raise OSError(f"{GUARDED_NAME} not found (looked in {', '.join(candidates)}); "
                      f"pass guarded=PATH or set {GUARDED_VARIABLE}")
    return None
