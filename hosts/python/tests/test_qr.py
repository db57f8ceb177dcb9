"""A QR code made with OpenCV's encoder, decoded through the binding."""

import os
import unittest

import cv2
import numpy as np

from support import ProcessorTestCase


class QrTest(ProcessorTestCase):
    TEXT = "Korvane64 aus Python, Grüße 2026"

    def picture(self):
        modules = cv2.QRCodeEncoder.create().encode(self.TEXT)
        symbol = cv2.resize(modules, None, fx=6, fy=6, interpolation=cv2.INTER_NEAREST)
        symbol = cv2.copyMakeBorder(symbol, 24, 24, 24, 24, cv2.BORDER_CONSTANT, value=255)
        canvas = np.full((320, 400), 230, np.uint8)
        top, left = (320 - symbol.shape[0]) // 2, (400 - symbol.shape[1]) // 2
        canvas[top:top + symbol.shape[0], left:left + symbol.shape[1]] = symbol
        rows, columns = np.nonzero(canvas == 0)  # the dark modules span the symbol
        return cv2.cvtColor(canvas, cv2.COLOR_GRAY2BGR), (columns.min(), rows.min(), columns.max() + 1 - columns.min())

    @unittest.skipIf(os.environ.get("KORVANE64_QR_DECODES") == "0", "DetectQrCode cannot decode in this build")
    def test_decodes_text_corners_and_annotates(self):
        picture, (left, top, size) = self.picture()
        before = picture.copy()
        found = self.processor.detect_qr(picture, draw_outline=True, outline_thickness=3,
                                         outline_color=(255, 0, 0), draw_text=False)
        self.assertTrue(found.found)
        self.assertEqual((type(found.text), found.text), (str, self.TEXT))     # the library's UTF-8, decoded
        self.assertEqual((type(found.raw), found.raw), (bytes, self.TEXT.encode("utf-8")))
        self.assertEqual(found.corners.shape, (4, 2))
        self.assertEqual(found.corners.dtype, np.int32)
        # The corners lie on the symbol's outer corners, within a few pixels.
        expected = {(left, top), (left + size, top), (left + size, top + size), (left, top + size)}
        for x, y in found.corners:
            self.assertLess(min(abs(x - ex) + abs(y - ey) for ex, ey in expected), 8, found.corners)
        # The outline is red (given as r, g, b) in the blue-green-red copy; the input is untouched.
        red = np.all(found.image == (0, 0, 255), axis=2)
        self.assertGreater(int(red.sum()), 4 * size)
        np.testing.assert_array_equal(picture, before)

    @unittest.skipIf(os.environ.get("KORVANE64_QR_DECODES") == "0", "DetectQrCode cannot decode in this build")
    def test_each_drawing_option_draws_its_own_part(self):
        # The outline in blue, the text in red, each on request only: the picture
        # itself is gray, so a pixel of either colour is the library's drawing.
        picture, (_, _, size) = self.picture()
        for outline in (False, True):
            for text in (False, True):
                with self.subTest(draw_outline=outline, draw_text=text):
                    found = self.processor.detect_qr(picture, draw_outline=outline, outline_color=(0, 0, 255),
                                                     draw_text=text, text_color=(255, 0, 0), text_scale=1.5)
                    self.assertTrue(found.found)
                    blue, green, red = (found.image[..., i].astype(int) for i in range(3))
                    drawn = {"outline": int(((blue - red > 100) & (blue - green > 100)).sum()),
                             "text": int(((red - blue > 100) & (red - green > 100)).sum())}
                    self.assertEqual({part: count > size for part, count in drawn.items()},
                                     {"outline": outline, "text": text}, drawn)

    def test_no_code(self):
        found = self.processor.detect_qr(np.full((120, 160, 3), 128, np.uint8))
        self.assertFalse(found.found)
        self.assertEqual((found.text, found.raw), ("", b""))
        self.assertEqual(found.corners.shape, (0, 2))
        self.assertEqual(found.image.shape, (120, 160, 3))



if __name__ == "__main__":
    unittest.main()
