"""A real video, made here with OpenCV's writer, read and written through the binding."""

import os
import unittest

import cv2
import numpy as np

import korvane64
from support import ProcessorTestCase

FRAMES, WIDTH, HEIGHT, FPS = 24, 160, 120, 25.0


def level_of(index):
    return 10 * index + 5


def make_clip(path):
    """Motion JPEG: every frame is a key frame, so seeking lands exactly."""
    writer = cv2.VideoWriter(path, cv2.VideoWriter_fourcc(*"MJPG"), FPS, (WIDTH, HEIGHT), True)
    assert writer.isOpened()
    for i in range(FRAMES):
        writer.write(np.full((HEIGHT, WIDTH, 3), level_of(i), np.uint8))
    writer.release()


def index_of(frame):
    return int(round((float(frame.mean()) - 5) / 10))


class VideoTest(ProcessorTestCase):
    def test_read_every_frame_then_the_end(self):
        clip = self.path("clip.avi")
        make_clip(clip)
        p = self.processor
        self.assertTrue(p.open_video(clip))
        self.assertEqual(p.video_info(), korvane64.VideoProperties(WIDTH, HEIGHT, FRAMES, FPS))
        indices = []
        while (frame := p.read_frame(borrow=True)) is not None:
            self.assertEqual(frame.shape, (HEIGHT, WIDTH, 3))
            indices.append(index_of(frame))
            gray = p.to_gray(frame)  # a frame view goes straight into an operation
            self.assertEqual(gray.shape, (HEIGHT, WIDTH))
        self.assertEqual(indices, list(range(FRAMES)))
        self.assertIsNone(p.read_frame())
        p.close_capture()
        p.close_capture()

    def test_seeking(self):
        clip = self.path("clip.avi")
        make_clip(clip)
        p = self.processor
        self.assertTrue(p.open_video(clip, attempts=2))
        self.assertTrue(p.set_position_frame(7))
        self.assertEqual(index_of(p.read_frame()), 7)
        self.assertTrue(p.set_position_msec(12 * 1000.0 / FPS))
        self.assertEqual(index_of(p.read_frame()), 12)

    def test_missing_file_does_not_open(self):
        self.assertFalse(self.processor.open_video(self.path("missing.avi"), attempts=2))
        self.assertIsNone(self.processor.read_frame())

    def test_record_images_and_frames_then_read_back_with_opencv(self):
        clip, recorded = self.path("clip.avi"), self.path("recorded.avi")
        make_clip(clip)
        p = self.processor
        self.assertEqual(korvane64.fourcc("MJPG"), cv2.VideoWriter_fourcc(*"MJPG"))
        self.assertTrue(p.open_writer(recorded, "MJPG", FPS, WIDTH, HEIGHT, is_color=True))
        self.assertTrue(p.open_video(clip))
        for i in range(6):
            self.assertIsNotNone(p.read_frame())
            p.write_frame()                       # frame i of the clip
            own = np.full((HEIGHT, WIDTH, 3), level_of(20 - i), np.uint8)
            p.write_image(own)                    # one of ours after it
        p.close_writer()

        capture = cv2.VideoCapture(recorded)
        read = []
        while True:
            ok, frame = capture.read()
            if not ok:
                break
            read.append(index_of(frame))
        self.assertEqual(read, [v for i in range(6) for v in (i, 20 - i)])

    def test_a_writer_that_failed_to_open_takes_no_frame(self):
        p = self.processor
        image = np.zeros((HEIGHT, WIDTH, 3), np.uint8)
        self.assertFalse(p.open_writer(self.path("x.avi"), "ZZZZ", FPS, WIDTH, HEIGHT))
        with self.assertRaisesRegex(ValueError, "no writer is open"):
            p.write_image(image)
        # A failed open after a good one leaves no writer open either.
        self.assertTrue(p.open_writer(self.path("good.avi"), "MJPG", FPS, WIDTH, HEIGHT))
        self.assertFalse(p.open_writer(self.path("no/such/folder/x.avi"), "MJPG", FPS, WIDTH, HEIGHT))
        with self.assertRaisesRegex(ValueError, "no writer is open"):
            p.write_image(image)

    def test_file_names_in_the_file_system_encoding(self):
        # A name os.listdir hands back for bytes that are not UTF-8.
        name = os.fsdecode(b"clip-\xff.avi")
        p = self.processor
        self.assertTrue(p.open_writer(os.path.join(self.folder, name), "MJPG", FPS, WIDTH, HEIGHT))
        p.write_image(np.zeros((HEIGHT, WIDTH, 3), np.uint8))
        p.close_writer()
        self.assertIn(b"clip-\xff.avi", os.listdir(os.fsencode(self.folder)))
        self.assertTrue(p.open_video(os.path.join(self.folder, name)))

    def test_still_image_recipe(self):
        # The guide's recipe: a picture opens as a source of one frame, and a
        # writer with the codec "png " writes one PNG that holds the pixels unchanged.
        picture = np.random.default_rng(5).integers(0, 256, (HEIGHT, WIDTH, 3), dtype=np.uint8)
        source, written = self.path("still.png"), self.path("gray.png")
        cv2.imwrite(source, picture)
        p = self.processor
        self.assertTrue(p.open_video(source))
        frame = p.read_frame()
        np.testing.assert_array_equal(frame, picture)
        self.assertIsNone(p.read_frame())
        gray = p.to_gray(frame)
        self.assertTrue(p.open_writer(written, "png ", 1, gray.shape[1], gray.shape[0], is_color=False))
        p.write_image(gray)
        p.close_writer()
        np.testing.assert_array_equal(cv2.imread(written, cv2.IMREAD_UNCHANGED), gray)


if __name__ == "__main__":
    unittest.main()
