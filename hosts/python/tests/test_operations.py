"""Every image operation against python3-opencv's own function, over every
element type and channel count that the binding lets through to the library."""

import ctypes
import itertools
import unittest

import cv2
import numpy as np

from korvane64 import IMAGE_RULES, Processor
from support import DTYPES, random_image, shape_of

# No kernel: OpenCV's 3x3 rectangle, as the library passes it.
KERNEL = None


def reference_mask(image, lower, upper):
    channels = 1 if image.ndim == 2 else image.shape[2]
    if channels == 1:
        return cv2.inRange(image, (lower[0], 0, 0, 0), (upper[0], 0, 0, 0))
    # Bounds come as red, green, blue; the pixels are blue, green, red.
    return cv2.inRange(np.ascontiguousarray(image[..., :3]), tuple(reversed(lower)) + (0,),
                       tuple(reversed(upper)) + (0,))


# Operation -> (the call through the binding, OpenCV's own computation).
OPERATIONS = {
    "flip_vertical": (lambda p, a: p.flip_vertical(a), lambda a: cv2.flip(a, 0)),
    "flip_horizontal": (lambda p, a: p.flip_horizontal(a), lambda a: cv2.flip(a, 1)),
    "invert": (lambda p, a: p.invert(a), lambda a: cv2.bitwise_not(a)),
    "dilate": (lambda p, a: p.dilate(a), lambda a: cv2.dilate(a, None)),
    "erode": (lambda p, a: p.erode(a), lambda a: cv2.erode(a, None)),
    "to_gray": (lambda p, a: p.to_gray(a), lambda a: cv2.cvtColor(a, cv2.COLOR_BGR2GRAY)),
    "threshold_otsu": (lambda p, a: p.threshold_otsu(a),
                       lambda a: cv2.threshold(a, 0, 255, cv2.THRESH_OTSU | cv2.THRESH_BINARY)[1]),
    "threshold_fixed": (lambda p, a: p.threshold_fixed(a, 100),
                        lambda a: cv2.threshold(a, 100, 255, cv2.THRESH_BINARY)[1]),
    "mask_in_range": (lambda p, a: p.mask_in_range(a, *BOUNDS[1 if a.ndim == 2 else 3]),
                      lambda a: reference_mask(a, *BOUNDS[1 if a.ndim == 2 else 3])),
}
BOUNDS = {1: ((40,), (200,)), 3: ((30, 60, 90), (220, 250, 200))}


def accepted_inputs(operation):
    """(dtype, channels) pairs that the binding's rules pass to the library."""
    rule = IMAGE_RULES[operation]
    for dtype, channels in itertools.product(DTYPES, (1, 2, 3, 4, 5)):
        dtypes = rule.four_channel_dtypes if channels == 4 and rule.four_channel_dtypes else rule.dtypes
        if (rule.channels is None or channels in rule.channels) and np.dtype(dtype) in dtypes:
            yield np.dtype(dtype), channels


class OperationsAgainstOpenCvTest(unittest.TestCase):
    def test_each_operation_on_each_accepted_input(self):
        with Processor() as p:
            for operation, (call, reference) in OPERATIONS.items():
                for dtype, channels in accepted_inputs(operation):
                    with self.subTest(operation=operation, dtype=dtype.name, channels=channels):
                        image = random_image(shape_of(13, 17, channels), dtype, seed=channels)
                        if operation == "threshold_otsu":  # Otsu's method on two clear levels
                            image = np.where(image > image.flat[0], 200, 10).astype(dtype)
                        result = call(p, image)
                        expected = reference(image)
                        self.assertEqual(result.dtype, expected.dtype)
                        np.testing.assert_array_equal(result, expected)

    def test_chaining_results_through_the_processor(self):
        picture = random_image((30, 40, 3), np.uint8, seed=5)
        with Processor() as p:
            # Borrowed results go straight into the next operation; the last one outlives the processor.
            result = p.dilate(p.threshold_otsu(p.to_gray(picture, borrow=True), borrow=True))
        gray = cv2.cvtColor(picture, cv2.COLOR_BGR2GRAY)
        expected = cv2.dilate(cv2.threshold(gray, 0, 255, cv2.THRESH_OTSU | cv2.THRESH_BINARY)[1], KERNEL)
        np.testing.assert_array_equal(result, expected)

    def test_repeated_calls_follow_their_inputs(self):
        # The binding keeps what it checked (input headers per shape, the last bounds):
        # whatever changes between calls must still reach the library.
        with Processor() as p:
            bounds = [10, 20, 30]
            image = np.full((4, 5, 3), (30, 20, 10), np.uint8)  # stored blue, green, red
            self.assertTrue(p.mask_in_range(image, bounds, bounds).all())
            bounds[0] = 11  # the same list, changed in place
            self.assertFalse(p.mask_in_range(image, bounds, bounds).any())
            self.assertTrue(p.mask_in_range(image[..., :1].copy(), 30, 30).all())  # one channel now
            for shape in ((4, 5), (5, 4), (4, 5, 3), (4, 5)):
                picture = random_image(shape, np.uint8, seed=len(shape))
                np.testing.assert_array_equal(p.invert(picture), 255 - picture)
            strided = random_image((8, 10), np.uint8)[::2, ::2]  # same shape as above, not contiguous
            np.testing.assert_array_equal(p.invert(strided), 255 - strided)

    def test_blue_gives_29_and_thresholds_share_one_result(self):
        with Processor() as p:
            self.assertEqual(p.to_gray(np.array([[[255, 0, 0]]], np.uint8))[0, 0], 29)
            image = np.array([[10, 200]], np.uint8)
            otsu = p.threshold_otsu(image, borrow=True)
            p.threshold_fixed(image, 250)
            self.assertFalse(otsu.valid)
            np.testing.assert_array_equal(np.asarray(otsu), [[0, 0]])


def reference_components(image, seed):
    """The colour map as the library draws it, with rand's draws taken here."""
    libc = ctypes.CDLL(None)
    count, labels, stats, centroids = cv2.connectedComponentsWithStats(image, connectivity=8, ltype=cv2.CV_32S)
    libc.srand(seed)
    colours = np.zeros((count, 3), np.uint8)
    for label in range(1, count):
        first, second, third = (libc.rand() & 255 for _ in range(3))
        colours[label] = (third, second, first)
    picture = colours[labels]
    for label in range(1, count):
        left, top, width, height = (int(v) for v in stats[label, :4])
        cv2.rectangle(picture, (left, top, width, height), (0, 255, 0), 2, cv2.LINE_8, 0)
    for label in range(1, count):
        x, y = (int(v) for v in centroids[label])
        cv2.circle(picture, (x, y), 3, (0, 0, 255), -1, cv2.LINE_8, 0)
    for label in range(1, count):
        left, top = int(stats[label, 0]), int(stats[label, 1])
        cv2.putText(picture, str(label), (left + 5, top + 20), cv2.FONT_HERSHEY_COMPLEX, 0.7, (0, 255, 255), 2,
                    cv2.LINE_8, False)
    return picture


class ComponentsTest(unittest.TestCase):
    def test_colour_map_matches_opencv_with_the_same_draws(self):
        image = np.zeros((60, 80), np.uint8)
        image[5:20, 5:30] = 255
        image[30:50, 40:70] = 255
        image[50:52, 10:12] = 255
        image[52:54, 12:14] = 255  # touches the previous square at a corner only
        for dtype in (np.uint8, np.int8):
            with self.subTest(dtype=np.dtype(dtype).name), Processor() as p:
                typed = np.where(image > 0, 1, 0).astype(dtype)
                expected = reference_components(typed, seed=11)
                ctypes.CDLL(None).srand(11)
                result = p.label_components(typed)
                np.testing.assert_array_equal(result, expected)


if __name__ == "__main__":
    unittest.main()
