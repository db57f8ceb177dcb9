"""Scripts a new user might write, each run in its own interpreter: a crash of
the process fails its case instead of ending the test run. Every case must end
with correct numbers, a ValueError or a ReleasedError, and print "ok"."""

import os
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


class ChildProcessTestCase(unittest.TestCase):
    def run_cases(self, cases):
        """Starts every case at once, then judges each by its exit code and output."""
        folder = tempfile.TemporaryDirectory(prefix="korvane-safety-")
        self.addCleanup(folder.cleanup)
        children = {}
        for name, body in cases.items():
            code = PRELUDE + f"FOLDER = {folder.name!r}\n" + textwrap.dedent(body) + "print('ok')\n"
            children[name] = subprocess.Popen([sys.executable, "-c", code], stdout=subprocess.PIPE,
                                              stderr=subprocess.PIPE, text=True, env=os.environ)
        for name, child in children.items():
            out, err = child.communicate(timeout=120)
            with self.subTest(case=name):
                self.assertEqual((child.returncode, out.strip()), (0, "ok"), err[-3000:])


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


if __name__ == "__main__":
    unittest.main()
