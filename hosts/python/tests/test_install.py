"""The binding installed as a user installs it: by `cmake --install` next to the
library, and by `pip install --no-build-isolation` into a virtual environment.
Neither install is told where the library is through KORVANE64_LIBRARY."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import korvane64

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(korvane64.__file__)))  # hosts/python/

# Prints the library file the process mapped, after one call through it, and
# whether the processor runs on the guarded table installed next to it.
PROBE = """
import numpy as np
import korvane64
p = korvane64.Processor()
assert p.invert(np.zeros((2, 2), np.uint8))[0, 0] == 255
print(korvane64.__file__)
print([line.split()[-1] for line in open('/proc/self/maps') if '/libKorvane64.so' in line][0])
print(p.guarded)
"""


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(parent, name), folder)
                  for parent, folders, files in os.walk(folder) for name in folders + files)


def run(command, **options):
    return subprocess.run(command, capture_output=True, text=True, timeout=120, **options)


class InstalledPackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="korvane-install-")
        cls.prefix = os.path.join(cls.folder, "prefix")
        done = run([os.environ["KORVANE64_CMAKE"], "--install", os.environ["KORVANE64_BUILD_DIR"],
                    "--prefix", cls.prefix])
        assert done.returncode == 0, done.stdout + done.stderr
        cls.library = os.path.realpath(glob.glob(os.path.join(cls.prefix, "lib*", "**", "libKorvane64.so.0"),
                                                 recursive=True)[0])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def probe(self, python, **environment):
        env = {k: v for k, v in os.environ.items() if k not in ("KORVANE64_LIBRARY", "PYTHONPATH")}
        env.update(environment)
        return run([python, "-c", PROBE], env=env, cwd=self.folder)

    def test_cmake_install_records_the_library(self):
        packages = glob.glob(os.path.join(self.prefix, "lib", "python3*", "dist-packages", "korvane64"))
        self.assertEqual(len(packages), 1, os.listdir(self.prefix))
        self.assertTrue(os.path.exists(os.path.join(packages[0], "py.typed")))
        # The prefix moved after the install: the recorded place is relative to the package.
        moved = os.path.join(self.folder, "moved")
        shutil.copytree(self.prefix, moved, symlinks=True)
        for prefix in (self.prefix, moved):
            with self.subTest(prefix=os.path.basename(prefix)):
                package = glob.glob(os.path.join(prefix, "lib", "python3*", "dist-packages"))[0]
                done = self.probe(sys.executable, PYTHONPATH=package)
                self.assertEqual(done.returncode, 0, done.stderr)
                module, library, guarded = done.stdout.split()
                self.assertTrue(module.startswith(package), module)
                self.assertEqual(guarded, "True")
                self.assertEqual(os.path.realpath(library),
                                 os.path.realpath(self.library.replace(self.prefix, prefix)))

    def test_pip_install_into_a_virtual_environment(self):
        source = os.path.join(self.folder, "python")  # a copy, so that a failure leaves the tree clean
        shutil.copytree(SOURCE, source, ignore=shutil.ignore_patterns("__pycache__", "build", "*.egg-info"))
        environment = os.path.join(self.folder, "venv")
        done = run([sys.executable, "-m", "venv", "--without-pip", "--system-site-packages", environment])
        self.assertEqual(done.returncode, 0, done.stderr)
        python = os.path.join(environment, "bin", "python")
        before = files_under(source)
        done = run([python, "-m", "pip", "install", "--no-build-isolation", "--no-index", source])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(files_under(source), before)  # pip left nothing in the source folder
        shutil.rmtree(source)
        installed = glob.glob(os.path.join(environment, "lib", "python3*", "site-packages", "korvane64"))
        self.assertTrue(os.path.exists(os.path.join(installed[0], "py.typed")))
        # Installed as a shared library is: found by the dynamic loader's own search.
        done = self.probe(python, LD_LIBRARY_PATH=os.path.dirname(self.library))
        self.assertEqual(done.returncode, 0, done.stderr)
        module, library, guarded = done.stdout.split()
        self.assertTrue(module.startswith(installed[0]), module)
        self.assertEqual(guarded, "True")
        self.assertEqual(os.path.realpath(library), self.library)
        # Found nowhere (unless this machine has it installed system-wide): an
        # OSError that says where it looked and what to set.
        done = self.probe(python)
        if "libKorvane64" not in done.stdout:
            self.assertEqual(done.returncode, 1)
            self.assertIn("OSError: libKorvane64.so not found", done.stderr)
            self.assertIn("KORVANE64_LIBRARY", done.stderr)


if __name__ == "__main__":
    unittest.main()
