"""Scripts a new user might write, each run in its own interpreter: a crash of
the process fails its case instead of ending the test run. Every case must end
with correct numbers, a ValueError or a ReleasedError, and print "ok"."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

PRELUDE = """
import numpy as np
from korvane64 import Processor, ReleasedError
big = np.arange(2000 * 2000, dtype=np.uint32).reshape(2000, 2000).astype(np.uint8)
small = np.full((8, 8), 7, np.uint8)
def refused(error, call, fragment):
    try:
        call()
    except error as caught:
        assert fragment in str(caught), str(caught)
    else:
        raise AssertionError(f"no {error.__name__}")
"""

# Results of the default call stay valid for as long as Python holds them.
DEFAULT_RESULTS = {
    "temporary processor": """
        v = Processor().invert(np.zeros((2000, 2000), np.uint8))
        assert v[0, 0] == 255 and v.all()
    """,
    "result used after the block": """
        with Processor() as p:
            v = p.to_gray(np.full((1080, 1920, 3), 90, np.uint8))
        assert v.mean() == 90
    """,
    "result reallocated by the next call": """
        p = Processor()
        a = p.label_components((big > 128).astype(np.uint8))
        total = int(a.sum())
        p.label_components(np.zeros((3000, 2500), np.uint8))
        assert int(a.sum()) == total
        d = p.detect_qr(np.dstack([big] * 3))
        p.detect_qr(np.zeros((10, 10), np.uint8))
        assert d.image.shape == (2000, 2000, 3) and (d.image[..., 1] == big).all()
        i = p.invert(big)
        p.invert(small)
        assert (i == 255 - big).all()
    """,
    "results of one operation are distinct": """
        with Processor() as p:
            values = [int(p.invert(np.full((4, 4), v, np.uint8))[0, 0]) for v in (10, 20, 30)]
        assert values == [245, 235, 225], values
    """,
    "writing into a result": """
        with Processor() as p:
            v = p.invert(small)
            v.flags.writeable = True
            v[0, 0] = 1
            borrowed = p.invert(small, borrow=True)
            assert not np.shares_memory(v, borrowed) and borrowed[0, 0] == 248
            own = p.flip_vertical(small)
            assert own.flags.writeable and own.base is None
    """,
}

# Borrowed results: views onto the processor's memory, checked where the binding can.
BORROWED_RESULTS = {
    "borrow keeps a temporary processor alive": """
        v = Processor().invert(np.zeros((2000, 2000), np.uint8), borrow=True)
        assert v[0, 0] == 255 and v.all()
    """,
    "borrow stays read-only": """
        with Processor() as p:
            v = p.invert(small, borrow=True)
            refused(ValueError, lambda: setattr(v.flags, "writeable", True), "WRITEABLE")
            refused(ValueError, lambda: v.__setitem__((0, 0), 1), "read-only")
            refused(ValueError, lambda: setattr(v[2:].flags, "writeable", True), "WRITEABLE")
    """,
    "borrow used after its operation ran again": """
        p = Processor()
        a = p.label_components((big > 128).astype(np.uint8), borrow=True)
        rows = a[100:200]
        gray = p.to_gray(np.zeros((4, 4, 3), np.uint8), borrow=True)
        p.label_components(np.zeros((3000, 2500), np.uint8))
        for use in (lambda: a.sum(), lambda: a[0, 0], lambda: rows.mean(), lambda: np.mean(a), lambda: a + 1,
                    lambda: a.copy(), lambda: a.tobytes(), lambda: repr(a), lambda: list(a),
                    lambda: p.invert(a)):
            refused(ReleasedError, use, "label_components ran again")
        assert gray.sum() == 0  # another operation's result is untouched
        otsu = p.threshold_otsu(small, borrow=True)
        p.threshold_fixed(small, 3)
        refused(ReleasedError, lambda: otsu.max(), "threshold_fixed ran again")
    """,
    "borrow used after release": """
        with Processor() as p:
            v = p.to_gray(np.full((1080, 1920, 3), 90, np.uint8), borrow=True)
            frame = p.detect_qr(np.zeros((20, 20, 3), np.uint8), borrow=True).image
        refused(ReleasedError, lambda: v.mean(), "released")
        refused(ReleasedError, lambda: frame[0], "released")
        # Memory the checks cannot see stays mapped until the last borrowed array is gone.
        assert np.asarray(v).mean() == 90
        refused(ReleasedError, lambda: p.invert(small), "released")
    """,
}

# The writer refuses what it would drop or choke on.
WRITER = {
    "FFmpeg refuses the size and OpenCV's own writer takes over": """
        import os
        p = Processor()
        path = os.path.join(FOLDER, "huge.avi")
        if p.guarded:  # the guarded table refuses a size that nothing can read back
            from korvane64 import KorvaneError
            refused(KorvaneError, lambda: p.open_writer(path, "MJPG", 25, 16384, 16384), "too large to be read back")
        else:
            assert p.open_writer(path, "MJPG", 25, 16384, 16384)
            refused(ValueError, lambda: p.write_image(np.zeros((48, 64, 3), np.uint8)),
                    "opened for 16384x16384 colour frames")
            refused(ValueError, lambda: p.write_image(np.zeros((16384, 16384), np.uint8)), "1 channel")
            refused(ValueError, p.write_frame, "no frame has been read")
        p.release()
    """,
    "write_frame with nothing read, or after the end": """
        import os
        p = Processor()
        path = os.path.join(FOLDER, "frames.avi")
        refused(ValueError, p.write_frame, "no writer is open")
        assert p.open_writer(path, "MJPG", 25, 32, 24)
        refused(ValueError, p.write_frame, "no frame has been read")
        assert not p.open_video(os.path.join(FOLDER, "missing.avi"))
        refused(ValueError, p.write_frame, "no frame has been read")
        p.close_writer()
        refused(ValueError, lambda: p.write_image(np.zeros((24, 32, 3), np.uint8)), "no writer is open")
        p.release()
    """,
    "frames the FFmpeg writer would drop": """
        import os, cv2
        written = {}
        for codec, extension in (("MJPG", "avi"), ("XVID", "avi"), ("mp4v", "mp4"), ("avc1", "mp4"),
                                 ("FFV1", "mkv")):
            for is_color in (True, False):
                path = os.path.join(FOLDER, f"{codec}-{is_color}.{extension}")
                with Processor() as p:
                    if not p.open_writer(path, codec, 25, 64, 48, is_color):
                        continue  # no such encoder in this FFmpeg
                    right = np.full((48, 64, 3) if is_color else (48, 64), 128, np.uint8)
                    expected = f"opened for 64x48 {'colour' if is_color else 'gray'} frames"
                    wrong = [(np.zeros((40, 64, 3) if is_color else (40, 64), np.uint8), expected),
                             (np.zeros((48, 64) if is_color else (48, 64, 3), np.uint8), expected),
                             (np.zeros((48, 64, 4), np.uint8), "takes 1 or 3 channel(s), not 4")]
                    p.write_image(right)
                    for frame, fragment in wrong:
                        refused(ValueError, lambda: p.write_image(frame), fragment)
                    p.write_image(right)
                    p.write_image(right[..., np.newaxis] if not is_color else right)
                capture = cv2.VideoCapture(path)
                count = 0
                while capture.read()[0]:
                    count += 1
                written[codec, is_color] = count
        assert written and all(count == 3 for count in written.values()), written
        assert ("MJPG", True) in written and ("MJPG", False) in written, written
    """,
}

INPUTS = {
    "more than 2**31 - 1 elements": """
        huge = np.broadcast_to(np.zeros(1, np.uint8), (46341, 46341))
        with Processor() as p:
            refused(ValueError, lambda: p.invert(huge), "2147488281 elements; at most 2147483647")
            refused(ValueError, lambda: p.to_gray(np.broadcast_to(np.zeros(1, np.uint8), (32768, 32768, 3))),
                    "elements; at most")
    """,
}


# The guarded table (libKorvane64Guarded.so next to the library): what OpenCV
# refuses beyond the binding's own checks becomes an exception, and the
# interpreter lives on. BYPASS lets one refused input past the rules, as a
# rule that missed a case would.
GUARDED_PRELUDE = """
import resource
from korvane64 import KorvaneError, KorvaneInputError, KorvaneMemoryError, rules
def bypass(operation, image):
    header = (rules.DEPTHS[image.dtype], rules.DEPTHS[image.dtype], 1, image.shape[1], image.shape[0], 1)
    rules.headers(operation)[(image.dtype, image.shape)] = header
"""

GUARDED = {
    "an input OpenCV refuses raises KorvaneInputError": """
        p = Processor()
        assert p.guarded
        gray = np.full((6, 8), 50, np.uint8)
        bypass("to_gray", gray)        # cvtColor BGR2GRAY wants 3 or 4 channels
        try:
            p.to_gray(gray)
        except KorvaneInputError as error:
            assert isinstance(error, ValueError) and isinstance(error, KorvaneError)
            assert error.kind == 1 and error.slot == 19 and error.opencv_code == -2, vars(error)
            assert "Invalid number of channels" in error.message and not error.message.startswith("OpenCV("), str(error)
        else:
            raise AssertionError("no KorvaneInputError")
        assert p.to_gray(np.dstack([gray] * 3))[0, 0] == 50   # the processor goes on
        assert p.invert(gray)[0, 0] == 205
    """,
    "running out of memory raises KorvaneMemoryError": """
        p = Processor()
        big = np.ones((8000, 8000), np.uint8)        # 64 MB, the result needs as much again
        p.invert(small)
        used = int(open("/proc/self/statm").read().split()[0]) * resource.getpagesize()
        resource.setrlimit(resource.RLIMIT_AS, (used + 32 * 2 ** 20, resource.RLIM_INFINITY))
        try:
            p.invert(big)
        except KorvaneMemoryError as error:
            assert isinstance(error, MemoryError) and error.slot == 16, vars(error)
        else:
            raise AssertionError("no KorvaneMemoryError")
        resource.setrlimit(resource.RLIMIT_AS, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
        assert p.invert(big)[0, 0] == 254
    """,
    "a bool entry that answers false with an error pending raises it": """
        import os
        import cv2
        code = cv2.QRCodeEncoder.create().encode("korvane")
        picture = np.pad(cv2.resize(code, None, fx=8, fy=8, interpolation=cv2.INTER_NEAREST), 40,
                         constant_values=255)
        rules.outline_thickness = lambda operation, value: value   # a rule that missed negative thickness
        with Processor() as p:
            if os.environ.get("KORVANE64_QR_DECODES") != "0":
                assert p.detect_qr(picture).text == "korvane"
            # The guarded table refuses the thickness before the library reads or draws.
            from korvane64 import KorvaneRefusedError
            try:
                p.detect_qr(picture, draw_outline=True, outline_thickness=-5)
            except KorvaneRefusedError as error:
                assert error.slot == 24 and "outlineThickness" in error.message, vars(error)
            else:
                raise AssertionError("no KorvaneRefusedError")
    """,
    "the guarded table's own refusals raise KorvaneRefusedError": """
        import os
        from korvane64 import KorvaneRefusedError
        path = os.path.join(FOLDER, "refused.avi")
        with Processor() as p:
            assert p.open_writer(path, "MJPG", 25, 64, 48)
            for size, fragment in (((70000, 8), "MJPG stores at most 65500 pixels a side, got 70000x8"),
                                   ((321, 241), "writer frame size must be even")):
                try:
                    p.open_writer(path, "MJPG", 25, *size)
                except KorvaneRefusedError as error:
                    assert isinstance(error, ValueError) and error.kind == 5 and error.slot == 7, vars(error)
                    assert error.message.startswith(fragment), error.message
                else:
                    raise AssertionError("no KorvaneRefusedError")
            p.write_image(np.zeros((48, 64, 3), np.uint8))   # the writer opened first is still open
            rules.writer_frame = lambda *arguments: None     # past the binding's own check of the frame
            refused(KorvaneRefusedError, lambda: p.write_image(np.zeros((480, 640, 3), np.uint8)),
                    "write_image: writer expects 64x48 frames with 3 channels, got 640x480 with 3")
            p.write_image(np.zeros((48, 64, 3), np.uint8))
        import cv2
        capture = cv2.VideoCapture(path)
        assert [capture.read()[0] for _ in range(3)] == [True, True, False]
    """,
    "a bool entry that fails without an error still answers False": """
        with Processor() as p:
            assert p.open_video(FOLDER + "/missing.avi") is False
            assert p.read_frame() is None
            assert p.detect_qr(small).found is False
    """,
}


class ChildProcessTestCase(unittest.TestCase):
    def run_cases(self, cases, prelude="", returncode=0, output="ok", environment=None):
        """Starts every case at once, each with a folder of its own (FOLDER), then
        judges each by its exit code and output."""
        folder = tempfile.TemporaryDirectory(prefix="korvane-safety-")
        self.addCleanup(folder.cleanup)
        env = dict(os.environ, **(environment or {}))
        children = {}
        for index, (name, body) in enumerate(cases.items()):
            own = os.path.join(folder.name, str(index))
            os.mkdir(own)
            code = PRELUDE + prelude + f"FOLDER = {own!r}\n" + textwrap.dedent(body) + "print('ok')\n"
            children[name] = subprocess.Popen([sys.executable, "-c", code], stdout=subprocess.PIPE,
                                              stderr=subprocess.PIPE, text=True, env=env)
        for name, child in children.items():
            out, err = child.communicate(timeout=120)
            with self.subTest(case=name):
                self.assertEqual((child.returncode, out.strip()), (returncode, output), err[-3000:])


class ResultLifetimeTest(ChildProcessTestCase):
    def test_default_results_are_arrays_of_their_own(self):
        self.run_cases(DEFAULT_RESULTS)

    def test_borrowed_results_are_checked_views(self):
        self.run_cases(BORROWED_RESULTS)


class RefusedInputTest(ChildProcessTestCase):
    def test_writer_refuses_what_it_would_drop_or_choke_on(self):
        self.run_cases(WRITER)

    def test_oversized_images(self):
        self.run_cases(INPUTS)


class GuardedTableTest(ChildProcessTestCase):
    """Needs libKorvane64Guarded.so next to the library under test (the build puts it there)."""

    def setUp(self):
        library = os.environ.get("KORVANE64_LIBRARY", "")
        self.guarded = os.path.join(os.path.dirname(library), "libKorvane64Guarded.so")
        if not os.path.exists(self.guarded):
            self.skipTest(f"no guarded library at {self.guarded}")

    def test_refusals_beyond_the_rules_raise_and_the_interpreter_lives_on(self):
        cases = dict(GUARDED)
        if os.environ.get("ASAN_OPTIONS"):  # AddressSanitizer's reservations defeat an address-space limit
            del cases["running out of memory raises KorvaneMemoryError"]
        self.run_cases(cases, GUARDED_PRELUDE)

    def test_without_the_companion_library_the_plain_table_serves(self):
        folder = tempfile.TemporaryDirectory(prefix="korvane-plain-")
        self.addCleanup(folder.cleanup)
        library = os.environ["KORVANE64_LIBRARY"]
        for name in glob.glob(os.path.join(os.path.dirname(library), "libKorvane64.so*")):
            shutil.copy(name, folder.name, follow_symlinks=False)
        alone = os.path.join(folder.name, os.path.basename(library))
        plain = {
            "found next to nothing": """
                p = Processor()
                assert not p.guarded
                assert p.invert(small)[0, 0] == 248 and p.to_gray(np.zeros((4, 4, 3), np.uint8)).shape == (4, 4)
            """,
            "asked for and missing": """
                refused(OSError, lambda: Processor(guarded=True), "libKorvane64Guarded.so not found")
            """,
        }
        self.run_cases(plain, environment={"KORVANE64_LIBRARY": alone})
        # The same refusal that the guarded table turns into an exception ends the process on the plain table.
        aborting = {"plain table": """
            p = Processor()
            assert not p.guarded
            gray = np.full((6, 8), 50, np.uint8)
            bypass("to_gray", gray)
            p.to_gray(gray)
        """}
        self.run_cases(aborting, GUARDED_PRELUDE, returncode=-6, output="",
                       environment={"KORVANE64_LIBRARY": alone})
        self.run_cases(aborting, GUARDED_PRELUDE, returncode=-6, output="",
                       environment={"KORVANE64_GUARDED_LIBRARY": "off"})


if __name__ == "__main__":
    unittest.main()
