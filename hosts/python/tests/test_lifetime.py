"""Loading the library and the lifetime of a Processor."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import numpy as np

import korvane64
from korvane64 import Processor, ReleasedError
from korvane64 import rules
from korvane64._records import ENTRIES, SLOT_COUNT

PACKAGE_DIR = os.path.dirname(os.path.abspath(korvane64.__file__))
LIBRARY = os.environ["KORVANE64_LIBRARY"]


class LoadingTest(unittest.TestCase):
    def run_python(self, code, env_library=None, cwd=None, package_parent=None):
        env = {k: v for k, v in os.environ.items() if k != "KORVANE64_LIBRARY"}
        if env_library is not None:
            env["KORVANE64_LIBRARY"] = env_library
        env["PYTHONPATH"] = package_parent or os.path.dirname(PACKAGE_DIR)
        return subprocess.run([sys.executable, "-c", code], env=env, cwd=cwd, capture_output=True, text=True,
                              timeout=60)

    def test_explicit_path_and_environment_variable(self):
        done = self.run_python(f"import korvane64; korvane64.Processor(library={LIBRARY!r}).release(); print('ok')")
        self.assertEqual(done.stdout.strip(), "ok", done.stderr)
        done = self.run_python("import korvane64; korvane64.Processor().release(); print('ok')", env_library=LIBRARY)
        self.assertEqual(done.stdout.strip(), "ok", done.stderr)

    def test_paths_as_str_bytes_or_path_objects(self):
        import pathlib
        guarded = os.path.join(os.path.dirname(LIBRARY), "libKorvane64Guarded.so")
        for convert in (str, os.fsencode, pathlib.Path):
            with self.subTest(convert=convert.__name__):
                with Processor(library=convert(LIBRARY), guarded=convert(guarded)) as p:
                    self.assertTrue(p.guarded)
                    self.assertEqual(p.invert(np.zeros((2, 2), np.uint8))[0, 0], 255)
        for wrong in (3, ["libKorvane64.so"]):
            with self.assertRaisesRegex(TypeError, "^library must be a str, bytes or path"):
                Processor(library=wrong)
            with self.assertRaisesRegex(TypeError, "^guarded must be True, False, None, a str, bytes or path"):
                Processor(library=LIBRARY, guarded=wrong)

    def test_library_next_to_the_package(self):
        with tempfile.TemporaryDirectory() as parent:
            shutil.copytree(PACKAGE_DIR, os.path.join(parent, "korvane64"),
                            ignore=shutil.ignore_patterns("__pycache__", "*.so"))
            os.symlink(LIBRARY, os.path.join(parent, "korvane64", "libKorvane64.so"))
            done = self.run_python("import korvane64; korvane64.Processor().release(); print('ok')",
                                   package_parent=parent)
            self.assertEqual(done.stdout.strip(), "ok", done.stderr)

    def test_missing_library_names_the_environment_variable(self):
        with tempfile.TemporaryDirectory() as parent:
            shutil.copytree(PACKAGE_DIR, os.path.join(parent, "korvane64"),
                            ignore=shutil.ignore_patterns("__pycache__", "*.so"))
            done = self.run_python(
                "import korvane64\n"
                "try:\n    korvane64.Processor()\nexcept OSError as e:\n    print(e)\n", package_parent=parent)
        self.assertIn("KORVANE64_LIBRARY", done.stdout, done.stderr)
        with self.assertRaisesRegex(OSError, "cannot load"):
            Processor(library=os.path.join(tempfile.gettempdir(), "no-such-korvane.so"))


class TableTest(unittest.TestCase):
    def test_slots_match_the_header(self):
        with open(os.environ["KORVANE64_HEADER"]) as header:
            text = header.read()
        enum = re.search(r"typedef enum KorvaneSlot \{(.*?)\} KorvaneSlot;", text, re.S).group(1)
        slots = {name: int(value) for name, value in re.findall(r"KORVANE_SLOT_(\w+) = (\d+)", enum)}
        self.assertEqual(slots.pop("COUNT"), SLOT_COUNT)
        self.assertEqual(slots.pop("PROCESSOR"), 0)
        by_header = {value: "".join(word.capitalize() for word in name.split("_")) for name, value in slots.items()}
        self.assertEqual(by_header, {slot: name for slot, (name, _, _) in ENTRIES.items()})
        # The typed table of the header lists the same entries in the same order.
        table = re.search(r"typedef struct KorvaneTable \{(.*?)\} KorvaneTable;", text, re.S).group(1)
        members = re.findall(r"Korvane\w+Fn (\w+);", table)
        self.assertEqual(members, [ENTRIES[slot][0] for slot in sorted(ENTRIES)])


class LifetimeTest(unittest.TestCase):
    def counted(self, processor):
        """Counts the processor's calls of Release, still releasing for real."""
        calls = []
        release = processor._entries["Release"]
        processor._entries["Release"] = lambda p: (calls.append(p.value), release(p))
        return calls

    def test_context_manager_releases_exactly_once(self):
        with Processor() as p:
            calls = self.counted(p)
            p.invert(np.zeros((2, 2), np.uint8))
        self.assertEqual(len(calls), 1)
        self.assertTrue(p.released)
        p.release()
        p.__del__()
        self.assertEqual(len(calls), 1)

    def test_exception_in_block_still_releases_once(self):
        with self.assertRaises(KeyError):
            with Processor() as p:
                calls = self.counted(p)
                raise KeyError("host error")
        self.assertEqual(len(calls), 1)

    def test_every_call_after_release_raises(self):
        p = Processor()
        p.release()
        image = np.zeros((4, 4, 3), np.uint8)
        calls = [
            lambda: p.open_video("x.avi"), lambda: p.open_camera(0), p.close_capture, p.video_info, p.read_frame,
            lambda: p.set_position_msec(0), lambda: p.set_position_frame(0), lambda: p.set_fps(25),
            lambda: p.open_writer("x.avi", "MJPG", 25, 4, 4), p.close_writer, p.write_frame,
            lambda: p.write_image(image), lambda: p.flip_vertical(image), lambda: p.flip_horizontal(image),
            lambda: p.invert(image), lambda: p.dilate(image), lambda: p.erode(image), lambda: p.to_gray(image),
            lambda: p.threshold_otsu(image[..., 0]), lambda: p.threshold_fixed(image, 5),
            lambda: p.label_components(image[..., 0]), lambda: p.mask_in_range(image, (0, 0, 0), (1, 1, 1)),
            lambda: p.detect_qr(image), lambda: p.__enter__(),
        ]
        for call in calls:
            with self.assertRaisesRegex(ReleasedError, "released"):
                call()

    def test_processors_are_independent(self):
        with Processor() as first, Processor() as second:
            a = first.invert(np.full((2, 2), 10, np.uint8))
            second.invert(np.full((2, 2), 20, np.uint8))
            self.assertTrue((a == 245).all())


class ZeroCopyTest(unittest.TestCase):
    def test_contiguous_input_is_used_in_place_and_others_made_contiguous(self):
        image = np.zeros((6, 8, 3), np.uint8)
        info, kept = rules.image_info("invert", image)
        self.assertEqual(info.data, image.ctypes.data)
        self.assertIs(kept, image)
        strided = image[:, ::2]
        info, kept = rules.image_info("invert", strided)
        self.assertTrue(kept.flags.c_contiguous)
        self.assertEqual((info.width, info.height, info.type), (4, 6, 16))

    def test_borrowed_results_are_views_until_the_operation_runs_again(self):
        with Processor() as p:
            kept = p.invert(np.full((3, 3), 10, np.uint8))
            first = p.invert(np.full((3, 3), 10, np.uint8), borrow=True)
            self.assertFalse(first.flags.writeable)
            self.assertTrue(kept.flags.writeable)
            memory = np.asarray(first)  # the processor's memory, no longer checked
            second = p.invert(np.full((3, 3), 100, np.uint8), borrow=True)
            # Same size and type: the processor reused its buffer, so the first view shows the second result.
            self.assertEqual(memory.ctypes.data, second.ctypes.data)
            self.assertTrue((memory == 155).all())
            self.assertFalse(first.valid)
            self.assertTrue(second.valid)
            self.assertTrue((kept == 245).all())

    def test_default_results_are_exact_copies(self):
        special = np.array([np.nan, -0.0, np.inf, 1e-310], np.float64)
        images = [np.arange(40 * 50 * 3, dtype=np.uint16).reshape(40, 50, 3),
                  np.resize(special, (64, 48)), np.resize(special.astype(np.float32), (33, 65, 2))]
        with Processor() as p:
            for image in images:
                result = p.flip_vertical(image)
                self.assertEqual(result.tobytes(), image[::-1].tobytes())
                self.assertTrue(result.flags.writeable and result.flags.c_contiguous)
                self.assertIsNone(result.base)

    def test_input_pixels_are_not_written(self):
        image = np.arange(48, dtype=np.uint8).reshape(4, 4, 3)
        before = image.copy()
        with Processor() as p:
            p.invert(image)
            p.to_gray(image)
            p.detect_qr(image, draw_outline=True, draw_text=True)
        np.testing.assert_array_equal(image, before)


if __name__ == "__main__":
    unittest.main()
