"""The checks made before each call: each refused argument raises ValueError
naming the operation, and the process goes on. The image rules are checked
against python3-opencv: what a rule refuses, OpenCV refuses too."""

import itertools
import os
import tempfile
import unittest

import cv2
import numpy as np

from korvane64 import IMAGE_RULES, Processor
from support import DTYPES, ProcessorTestCase, shape_of

# Operation -> OpenCV's own call with the library's arguments, to learn what OpenCV refuses.
OPENCV_CALLS = {
    "flip_vertical": lambda a: cv2.flip(a, 0),
    "flip_horizontal": lambda a: cv2.flip(a, 1),
    "invert": lambda a: cv2.bitwise_not(a),
    "dilate": lambda a: cv2.dilate(a, None),
    "erode": lambda a: cv2.erode(a, None),
    "to_gray": lambda a: cv2.cvtColor(a, cv2.COLOR_BGR2GRAY),
    "threshold_otsu": lambda a: cv2.threshold(a, 0, 255, cv2.THRESH_OTSU | cv2.THRESH_BINARY),
    "threshold_fixed": lambda a: cv2.threshold(a, 100, 255, cv2.THRESH_BINARY),
    "label_components": lambda a: cv2.connectedComponentsWithStats(a, connectivity=8, ltype=cv2.CV_32S),
}

# Operation -> the binding's call with an image.
CALLS = {
    "flip_vertical": lambda p, a: p.flip_vertical(a),
    "flip_horizontal": lambda p, a: p.flip_horizontal(a),
    "invert": lambda p, a: p.invert(a),
    "dilate": lambda p, a: p.dilate(a),
    "erode": lambda p, a: p.erode(a),
    "to_gray": lambda p, a: p.to_gray(a),
    "threshold_otsu": lambda p, a: p.threshold_otsu(a),
    "threshold_fixed": lambda p, a: p.threshold_fixed(a, 100),
    "label_components": lambda p, a: p.label_components(a),
    "mask_in_range": lambda p, a: p.mask_in_range(a, *(((1,), (2,)) if a.ndim == 2 else ((1, 2, 3), (4, 5, 6)))),
    "detect_qr": lambda p, a: p.detect_qr(a, draw_outline=True, draw_text=True),
    "write_image": lambda p, a: write_to_matching_writer(p, a),
}


def write_to_matching_writer(p, image):
    """Opens a writer of the image's own size and colour mode, then writes the image."""
    with tempfile.TemporaryDirectory(prefix="korvane-rules-") as folder:
        p.open_writer(os.path.join(folder, "w.avi"), "MJPG", 25, image.shape[1], image.shape[0], image.ndim == 3)
        try:
            p.write_image(image)
        finally:
            p.close_writer()


def opencv_accepts(call, image):
    try:
        call(image)
        return True
    except cv2.error:
        return False


class ImageRulesTest(unittest.TestCase):
    def test_every_operation_has_a_rule(self):
        self.assertEqual(set(CALLS), set(IMAGE_RULES))

    def test_rules_refuse_exactly_what_opencv_refuses(self):
        for operation, opencv_call in OPENCV_CALLS.items():
            for dtype, channels in itertools.product(DTYPES, (1, 2, 3, 4, 5)):
                image = np.zeros(shape_of(8, 8, channels), dtype)
                with self.subTest(operation=operation, dtype=np.dtype(dtype).name, channels=channels), \
                        Processor() as p:
                    if opencv_accepts(opencv_call, image):
                        CALLS[operation](p, image)  # must reach the library and come back
                    else:
                        with self.assertRaisesRegex(ValueError, "^" + operation + ": "):
                            CALLS[operation](p, image)

    def test_every_refused_input_raises_and_every_accepted_one_returns(self):
        # Also the operations without an OpenCV twin here: their rules are on the safe side.
        for operation, call in CALLS.items():
            rule = IMAGE_RULES[operation]
            for dtype, channels in itertools.product(DTYPES + [np.float16], (1, 2, 3, 4, 5)):
                dtypes = rule.four_channel_dtypes if channels == 4 and rule.four_channel_dtypes else rule.dtypes
                accepted = (rule.channels is None or channels in rule.channels) and np.dtype(dtype) in dtypes
                image = np.zeros(shape_of(24, 32, channels), dtype)
                with self.subTest(operation=operation, dtype=np.dtype(dtype).name, channels=channels), \
                        Processor() as p:
                    if accepted:
                        call(p, image)
                    else:
                        with self.assertRaisesRegex(ValueError, "^" + operation + ": "):
                            call(p, image)


class ArgumentRulesTest(ProcessorTestCase):
    def assert_refused(self, operation, call, fragment):
        with self.assertRaises(ValueError) as caught:
            call()
        self.assertTrue(str(caught.exception).startswith(operation + ": "), str(caught.exception))
        self.assertIn(fragment, str(caught.exception))

    def test_images_that_are_no_images(self):
        p = self.processor
        # Not an array at all (cv2.imread gives None for a broken file): TypeError.
        direct = dict(CALLS, write_image=lambda p, a: p.write_image(a),
                      mask_in_range=lambda p, a: p.mask_in_range(a, (1, 2, 3), (4, 5, 6)))
        for image in (None, [[1, 2], [3, 4]], b"\0" * 16, 3):
            with self.subTest(image=image):
                for operation, call in direct.items():
                    with self.assertRaisesRegex(TypeError, f"^{operation}: expects a numpy array, not "):
                        call(p, image)
        cases = [
            (np.zeros(5, np.uint8), "1-d"),
            (np.zeros((2, 2, 2, 2), np.uint8), "4-d"),
            (np.zeros((2, 2), bool), "element type bool"),
            (np.zeros((2, 2), np.complex64), "element type complex64"),
            (np.zeros((2, 2), np.int64), "element type int64 is not an image type"),
            (np.zeros((2, 2), ">u2"), "element type >u2 is in the other byte order; the library takes the native one"),
            (np.zeros((2, 2), ">f4"), "element type >f4 is in the other byte order"),
            (np.zeros((0, 5), np.uint8), "empty"),
            (np.zeros((5, 0, 3), np.uint8), "empty"),
            (np.zeros((2, 2, 0), np.uint8), "empty"),
            (np.zeros((1, 1, 513), np.uint8), "513 channels"),
        ]
        for image, fragment in cases:
            with self.subTest(fragment=fragment):
                self.assert_refused("invert", lambda: p.invert(image), fragment)
                self.assert_refused("write_image", lambda: p.write_image(image), fragment)

    def test_numbers_and_strings(self):
        p = self.processor
        gray = np.zeros((4, 4), np.uint8)
        cases = [
            ("threshold_fixed", lambda: p.threshold_fixed(gray, 2 ** 31), "does not fit in 32 bits"),
            ("threshold_fixed", lambda: p.threshold_fixed(gray, 1.5), "whole number"),
            ("open_video", lambda: p.open_video("a\0b.avi"), "NUL"),
            ("open_video", lambda: p.open_video(3), "str, bytes or path"),
            ("open_video", lambda: p.open_video("a.avi", attempts="2"), "whole number"),
            ("open_camera", lambda: p.open_camera(-2 ** 31 - 1), "does not fit"),
            ("set_position_frame", lambda: p.set_position_frame(1.0), "whole number"),
            ("set_position_msec", lambda: p.set_position_msec("10"), "number"),
            ("set_fps", lambda: p.set_fps(None), "number"),
            ("open_writer", lambda: p.open_writer(self.path("a.avi"), "MJP", 25, 8, 8), "four ASCII characters"),
            ("open_writer", lambda: p.open_writer(self.path("a.avi"), "MJPÉ", 25, 8, 8), "four ASCII characters"),
            ("open_writer", lambda: p.open_writer(self.path("a.avi"), "MJPG", 0, 8, 8), "above 0"),
            ("open_writer", lambda: p.open_writer(self.path("a.avi"), "MJPG", float("nan"), 8, 8), "above 0"),
            ("open_writer", lambda: p.open_writer(self.path("a.avi"), "MJPG", 25, 0, 8), "positive"),
            ("open_writer", lambda: p.open_writer(self.path("a.avi"), "MJPG", 25, 8, -1), "positive"),
            ("open_writer", lambda: p.open_writer("a\0.avi", "MJPG", 25, 8, 8), "NUL"),
        ]
        for operation, call, fragment in cases:
            with self.subTest(operation=operation, fragment=fragment):
                self.assert_refused(operation, call, fragment)

    def test_int32_ends_are_taken(self):
        """INT32_MIN and INT32_MAX are arguments like any other where every int32 is valid."""
        p = self.processor
        gray = np.full((4, 4), 7, np.uint8)
        self.assertTrue((p.threshold_fixed(gray, -2 ** 31) == 255).all())
        self.assertTrue((p.threshold_fixed(gray, 2 ** 31 - 1) == 0).all())
        self.assertFalse(p.open_camera(-2 ** 31))
        self.assertFalse(p.open_camera(0, attempts=-2 ** 31))
        self.assertFalse(p.open_video(self.path("missing.avi"), attempts=-2 ** 31))
        self.assertFalse(p.set_position_frame(-2 ** 31))

    def test_mask_bounds(self):
        p = self.processor
        colour = np.zeros((4, 4, 3), np.uint8)
        gray = np.zeros((4, 4), np.uint8)
        cases = [
            (colour, (0, 0), (255, 255, 255), "lower needs 3 value(s)"),
            (colour, (0, 0, 0), (255, 255, 255, 255), "upper needs 3 value(s)"),
            (np.zeros((4, 4, 4), np.uint8), (0,), (255,), "lower needs 3 value(s)"),
            (gray, (0, 0, 0), (255,), "lower needs 1 value(s)"),
            (colour, (0, 0, -1), (255, 255, 255), "0 to 255"),
            (colour, (0, 0, 0), (255, 256, 255), "0 to 255"),
            (colour, (0, 0, 0.5), (255, 255, 255), "0 to 255"),
            (colour, None, (255, 255, 255), "sequence"),
        ]
        for image, lower, upper, fragment in cases:
            with self.subTest(lower=lower, upper=upper):
                self.assert_refused("mask_in_range", lambda: p.mask_in_range(image, lower, upper), fragment)
        # A single number is one bound for a one-channel image.
        self.assertEqual(p.mask_in_range(gray, 0, 255).shape, (4, 4))

    def test_drawing_options(self):
        p = self.processor
        image = np.zeros((8, 8, 3), np.uint8)
        cases = [
            (dict(outline_color=(255, 0)), "(r, g, b)"),
            (dict(outline_color=(255, 0, 300)), "(r, g, b)"),
            (dict(text_color="red"), "(r, g, b)"),
            (dict(text_color=7), "(r, g, b)"),
            (dict(outline_thickness=-1), "from 0 to 32767"),
            (dict(outline_thickness=32768), "from 0 to 32767"),
            (dict(text_scale="big"), "number"),
        ]
        for options, fragment in cases:
            with self.subTest(options=options):
                self.assert_refused("detect_qr", lambda: p.detect_qr(image, **options), fragment)


if __name__ == "__main__":
    unittest.main()
