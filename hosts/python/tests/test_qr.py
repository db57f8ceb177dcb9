"""A QR code made with OpenCV's encoder, decoded through the binding."""

import os
import unittest

import cv2
import numpy as np

from support import ProcessorTestCase


class QrTest(ProcessorTestCase):
    TEXT = "Korvane64 from Python, 2026"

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
    def test_decodes_text_bytes_corners_and_annotates(self):
        picture, (left, top, size) = self.picture()
        before = picture.copy()
        found = self.processor.detect_qr(picture, draw_outline=True, outline_thickness=3,
                                         outline_color=(255, 0, 0), draw_text=False)
        self.assertTrue(found.found)
        self.assertEqual(found.text, self.TEXT.encode("utf-8"))
        self.assertIsInstance(found.text, bytes)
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

    def test_no_code(self):
        found = self.processor.detect_qr(np.full((120, 160, 3), 128, np.uint8))
        self.assertFalse(found.found)
        self.assertEqual(found.text, b"")
        self.assertEqual(found.corners.shape, (0, 2))
        self.assertEqual(found.image.shape, (120, 160, 3))



if __name__ == "__main__":
    unittest.main()
