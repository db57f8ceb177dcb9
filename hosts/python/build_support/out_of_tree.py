"""The package's build backend: setuptools' own, run in a temporary copy of
this folder, so that `pip install ./hosts/python` leaves nothing behind here
(setuptools writes build/ and korvane64.egg-info/ into the folder it runs in).
An editable install (`pip install -e`) runs in place: it must point at this
folder."""

import contextlib
import os
import shutil
import tempfile

from setuptools import build_meta as _setuptools

_LEFT_OUT = shutil.ignore_patterns("build", "dist", "*.egg-info", "__pycache__", "tests")


@contextlib.contextmanager
def _in_a_copy():
    source = os.getcwd()
    with tempfile.TemporaryDirectory(prefix="korvane64-build-") as folder:
        copy = os.path.join(folder, "source")
        shutil.copytree(source, copy, ignore=_LEFT_OUT)
        os.chdir(copy)
        try:
            yield
        finally:
            os.chdir(source)


def _absolute(folder):
    return None if folder is None else os.path.abspath(folder)


def get_requires_for_build_wheel(config_settings=None):
    with _in_a_copy():
        return _setuptools.get_requires_for_build_wheel(config_settings)


def get_requires_for_build_sdist(config_settings=None):
    with _in_a_copy():
        return _setuptools.get_requires_for_build_sdist(config_settings)


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    metadata_directory = _absolute(metadata_directory)
    with _in_a_copy():
        return _setuptools.prepare_metadata_for_build_wheel(metadata_directory, config_settings)


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    wheel_directory, metadata_directory = _absolute(wheel_directory), _absolute(metadata_directory)
    with _in_a_copy():
        return _setuptools.build_wheel(wheel_directory, config_settings, metadata_directory)


def build_sdist(sdist_directory, config_settings=None):
    sdist_directory = _absolute(sdist_directory)
    with _in_a_copy():
        return _setuptools.build_sdist(sdist_directory, config_settings)


get_requires_for_build_editable = getattr(_setuptools, "get_requires_for_build_editable", None)
prepare_metadata_for_build_editable = getattr(_setuptools, "prepare_metadata_for_build_editable", None)
build_editable = getattr(_setuptools, "build_editable", None)
for _name in ("get_requires_for_build_editable", "prepare_metadata_for_build_editable", "build_editable"):
    if globals()[_name] is None:
        del globals()[_name]  # this setuptools has no editable installs: neither has the backend
del _name
