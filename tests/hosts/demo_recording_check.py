"""The demo's result video under conditions a CMake script cannot make: a file
size limit, a full file system, a result path on a full device, an unwritable
TMPDIR, signals in the middle of a recording and a source whose header declares
a frame rate no file can store; and the pixels of the pictures it writes. Every
run of the demo is a child process.

    KORVANE_DEMO=<korvane-demo> KORVANE_DEMO_WORK=<scratch folder> \
        /usr/bin/python3 -m unittest -v demo_recording_check
"""
import os
import pty
import re
import resource
import shutil
import signal
import struct
import subprocess
import tempfile
import unittest

import cv2
import numpy as np

# FFmpeg's decoders would report the damage of each cut-off file the checks read.
os.environ.setdefault("OPENCV_FFMPEG_LOGLEVEL", "-8")
DEMO = os.environ["KORVANE_DEMO"]
# A folder of this run's own under the scratch folder: two runs of the suite in
# one build tree at once must not remove or half-read each other's files.
os.makedirs(os.environ["KORVANE_DEMO_WORK"], exist_ok=True)
WORK = tempfile.mkdtemp(prefix="run-", dir=os.environ["KORVANE_DEMO_WORK"])
os.chmod(WORK, 0o755)


def tearDownModule():
    shutil.rmtree(WORK, ignore_errors=True)

LONG_CLIP_FRAMES = 3000


def make_clip(name, frames, size="320x240"):
    """A testsrc clip in WORK, made once per name."""
    path = os.path.join(WORK, name)
    if not os.path.exists(path):
        os.makedirs(WORK, exist_ok=True)
        subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi",
                        "-i", f"testsrc=size={size}:rate=25", "-frames:v", str(frames),
                        "-c:v", "mpeg4", "-q:v", "2", path], check=True)
    return path


def fresh_folder(name):
    path = os.path.join(WORK, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def frames_in(path):
    """Frames a reader actually gets out of the file, counted one by one."""
    capture = cv2.VideoCapture(path)
    count = 0
    while capture.read()[0]:
        count += 1
    return count


def run_demo(*arguments, env=None, preexec_fn=None, timeout=240):
    return subprocess.run([DEMO, *arguments], capture_output=True, text=True, timeout=timeout,
                          env=env, preexec_fn=preexec_fn)


def with_declared_fps(path, scale, rate):
    """A copy of the MJPG AVI at path whose headers declare rate/scale frames per second."""
    with open(path, "rb") as original:
        data = bytearray(original.read())
    stream_header = data.find(b"strh")
    struct.pack_into("<II", data, stream_header + 8 + 20, scale, rate)  # dwScale, dwRate
    main_header = data.find(b"avih")
    struct.pack_into("<I", data, main_header + 8, min(0xFFFFFFFF, 1000000 * scale // max(rate, 1)))
    patched = path.replace(".avi", f"-{rate}-per-{scale}.avi")
    with open(patched, "wb") as copy:
        copy.write(data)
    return patched


class DemoCase(unittest.TestCase):
    def assertOneErrorLine(self, result, pattern):
        self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
        self.assertRegex(result.stderr, "^korvane-demo: " + pattern)


class LostVideo(DemoCase):
    """A result that holds fewer frames than were written is never reported as done."""

    def test_file_size_limit(self):
        # As `ulimit -f 1024`: writes past 1 MiB fail with EFBIG, or SIGXFSZ ends the process
        # where it is not ignored; the demo ignores it itself.
        clip = make_clip("clip300.avi", 300)
        for xfsz in (signal.SIG_IGN, signal.SIG_DFL):
            with self.subTest(SIGXFSZ=xfsz.name):
                def limit_file_size():
                    signal.signal(signal.SIGXFSZ, xfsz)
                    resource.setrlimit(resource.RLIMIT_FSIZE, (1 << 20, 1 << 20))

                out = fresh_folder("size-limit")
                result = run_demo("--no-qr", "--output", out, clip, preexec_fn=limit_file_size)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertOneErrorLine(result, r"result\.avi holds \d+ of the \d+ frames written.*size limit")
                self.assertNotIn("Video done", result.stdout)
                stored, written = map(int, re.search(r"holds (\d+) of the (\d+)", result.stderr).groups())
                self.assertEqual(stored, frames_in(os.path.join(out, "result.avi")))
                self.assertLess(written, 300, "the demo went on writing into a file that could not grow")
                self.assertLessEqual(stored, written)

    def test_full_file_system(self):
        # A 512 KiB tmpfs in a mount namespace of its own, where user namespaces allow one.
        clip = make_clip("clip300.avi", 300)
        mount_point = fresh_folder("small-file-system")
        mount = 'mount -t tmpfs -o size=512k none "$1"'
        if subprocess.run(["unshare", "-rm", "sh", "-c", mount, "sh", mount_point],
                          capture_output=True).returncode != 0:
            self.skipTest("cannot mount a tmpfs in a user namespace here")
        result = subprocess.run(
            ["unshare", "-rm", "sh", "-c", mount + ' && exec "$2" --no-qr --output "$1/out" "$3"', "sh",
             mount_point, DEMO, clip], capture_output=True, text=True, timeout=240)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertOneErrorLine(result, r"result\.avi holds \d+ of the \d+ frames written.*file system is full")
        written = int(re.search(r"of the (\d+)", result.stderr).group(1))
        self.assertLess(written, 300, "the demo went on writing onto a full file system")

    def test_result_on_a_full_device(self):
        clip = make_clip("clip300.avi", 300)
        out = fresh_folder("full-device")
        os.symlink("/dev/full", os.path.join(out, "result.avi"))
        result = run_demo("--no-qr", "--frames", "50", "--output", out, clip)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertOneErrorLine(result, r"cannot record .*result\.avi: .*not a regular file")
        self.assertNotIn("Video done", result.stdout)

    def test_complete_result_is_done(self):
        # The readback agrees with a complete file, for each container the demo makes.
        clip = make_clip("clip40.avi", 40)
        for fourcc, extension in (("MJPG", ".avi"), ("mp4v", ".mp4"), ("FFV1", ".mkv")):
            with self.subTest(fourcc=fourcc):
                out = fresh_folder("complete-" + fourcc)
                result = run_demo("--no-qr", "--fourcc", fourcc, "--output", out, clip)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertIn("Video done: 40 frames", result.stdout)
                self.assertEqual(frames_in(os.path.join(out, "result" + extension)), 40)
                self.assertNotIn("note:", result.stdout)

    def test_odd_frame_size_is_told(self):
        # OpenCV's writers store 321x241 frames as 320x240: all frames are there, but smaller.
        clip = make_clip("clip-odd.avi", 10, size="321x241")
        out = fresh_folder("odd-size")
        result = run_demo("--no-qr", "--output", out, clip)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("Video done: 10 frames", result.stdout)
        self.assertIn("note: result.avi stores 320x240 frames of the 321x241 written", result.stdout)


class CodecTrial(DemoCase):
    def test_unwritable_tmpdir_does_not_blame_the_codec(self):
        clip = make_clip("clip40.avi", 40)
        parent = fresh_folder("tmpdir")
        for output in ("existing", "new/nested"):
            with self.subTest(output=output):
                out = os.path.join(parent, output)
                if output == "existing":
                    os.makedirs(out)
                result = run_demo("--no-qr", "--frames", "5", "--output", out, clip,
                                  env=dict(os.environ, TMPDIR="/proc"))
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertIn("Video done: 5 frames", result.stdout)
        left = [os.path.join(folder, name) for folder, _, names in os.walk(parent) for name in names
                if "codec" in name]
        self.assertEqual(left, [], "the codec trial left its file behind")


class StopSignals(DemoCase):
    """SIGINT, SIGTERM and SIGHUP mid-video end the loop and complete the file."""

    def run_signalled(self, out, stop, frames=None, preexec_fn=None):
        """Runs the demo on a terminal, sends stop once its progress line shows a
        frame done, and returns the exit code and everything it printed."""
        clip = make_clip("clip-long.avi", LONG_CLIP_FRAMES)
        arguments = [DEMO, "--fourcc", "mp4v", "--output", out, clip]
        if frames:
            arguments += ["--frames", str(frames)]
        terminal, demo_side = pty.openpty()  # the progress line is drawn only on a terminal
        demo = subprocess.Popen(arguments, stdout=demo_side, stderr=subprocess.PIPE, text=True,
                                preexec_fn=preexec_fn)
        os.close(demo_side)
        printed, sent = b"", False
        with os.fdopen(terminal, "rb", buffering=0) as output:
            while True:
                try:
                    chunk = output.read(4096)
                except OSError:  # EIO: the demo has closed the terminal
                    chunk = b""
                if not chunk:
                    break
                printed += chunk
                if not sent and re.search(rb"frames [1-9]", printed):
                    demo.send_signal(stop)
                    sent = True
        err = demo.stderr.read()
        demo.wait(timeout=240)
        self.assertTrue(sent, "no progress line was shown")
        return demo.returncode, printed.decode(errors="replace") + err

    def test_each_stop_signal_completes_the_video(self):
        for stop in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=stop.name):
                out = fresh_folder("signal-" + stop.name)
                code, printed = self.run_signalled(out, stop)
                self.assertEqual(code, 0, printed)
                done = re.search(r"Video done: (\d+) frames .*, interrupted", printed)
                self.assertIsNotNone(done, printed)
                written = int(done.group(1))
                self.assertLess(written, LONG_CLIP_FRAMES)
                self.assertEqual(frames_in(os.path.join(out, "result.mp4")), written)

    def test_ignored_hangup_stays_ignored(self):
        # Under nohup a hangup must not end the recording.
        out = fresh_folder("signal-nohup")
        code, printed = self.run_signalled(
            out, signal.SIGHUP, frames=200,
            preexec_fn=lambda: signal.signal(signal.SIGHUP, signal.SIG_IGN))
        self.assertEqual(code, 0, printed)
        self.assertIn("Video done: 200 frames", printed)
        self.assertNotIn("interrupted", printed)


class SourceRate(DemoCase):
    """A source whose header declares a rate the writer cannot store faithfully (FFmpeg's
    encoders refuse 0.001 fps and below, and OpenCV's fallbacks then store one frame as
    millions, or none) is recorded at 25 fps, as a source of unknown rate is."""

    def test_rate_no_file_stores(self):
        os.makedirs(WORK, exist_ok=True)
        clip = os.path.join(WORK, "five.avi")
        writer = cv2.VideoWriter(clip, cv2.VideoWriter_fourcc(*"MJPG"), 25, (64, 48))
        for level in range(5):
            writer.write(np.full((48, 64, 3), level * 50, np.uint8))
        writer.release()
        # (scale, rate, fps recorded): rate/scale frames per second as the header declares them.
        for scale, rate, recorded in ((1000000000, 1, 25.0), (4294967295, 1, 25.0), (1000, 1, 25.0),
                                      (1, 5000, 25.0), (100, 1, 0.01), (1, 30, 30.0)):
            with self.subTest(fps=f"{rate}/{scale}"):
                source = with_declared_fps(clip, scale, rate)
                out = fresh_folder("rate")
                # Bounded: a writer that stores each frame millions of times fills the disk.
                result = run_demo(
                    "--no-qr", "--output", out, source, timeout=120,
                    preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (64 << 20, 64 << 20)))
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertIn("Video done: 5 frames", result.stdout)
                stored = cv2.VideoCapture(os.path.join(out, "result.avi"))
                self.assertAlmostEqual(stored.get(cv2.CAP_PROP_FPS), recorded, places=6)
                self.assertEqual(frames_in(os.path.join(out, "result.avi")), 5)
                self.assertEqual("recorded at 25 fps" in result.stdout, recorded == 25.0, result.stdout)


class Pictures(DemoCase):
    """The PNGs of an image run hold the picture as the user sees it and each step's result
    as it is: one channel stays one."""

    def setUp(self):
        # Columns of known colours (RGB): inside 100..200 in every channel, or out in one.
        os.makedirs(WORK, exist_ok=True)
        self.colours_rgb = [(150, 150, 150), (100, 200, 100), (99, 150, 150), (150, 201, 150),
                            (150, 150, 250), (150, 50, 150), (150, 150, 20), (0, 0, 0),
                            (200, 200, 200), (255, 255, 255)]
        row = np.array([[c[::-1] for c in self.colours_rgb]], np.uint8)  # BGR
        self.picture = np.repeat(np.repeat(row, 8, axis=0), 8, axis=1)
        self.path = os.path.join(WORK, "colours.png")
        cv2.imwrite(self.path, self.picture)

    def run_image(self, ops):
        out = fresh_folder("pictures")
        result = run_demo("--ops", ops, "--output", out, self.path)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        return out

    def test_one_value_bound_holds_for_every_channel(self):
        expected = np.repeat(np.array(
            [[255 if all(100 <= v <= 200 for v in c) else 0 for c in self.colours_rgb]], np.uint8), 8, axis=1)
        expected = np.repeat(expected, 8, axis=0)
        for bounds in ("100,100,100:200,200,200", "100:200", "100:200,200,200", "100,100,100:200"):
            with self.subTest(bounds=bounds):
                out = self.run_image("mask=" + bounds)
                mask = cv2.imread(os.path.join(out, "01-mask.png"), cv2.IMREAD_UNCHANGED)
                np.testing.assert_array_equal(mask, expected)

    def test_each_result_keeps_its_channels(self):
        gray = cv2.cvtColor(self.picture, cv2.COLOR_BGR2GRAY)
        out = self.run_image("gray,threshold=120,components")
        saved = {name: cv2.imread(os.path.join(out, name), cv2.IMREAD_UNCHANGED)
                 for name in ("input.png", "01-gray.png", "02-threshold.png", "03-components.png")}
        np.testing.assert_array_equal(saved["input.png"], self.picture)
        np.testing.assert_array_equal(saved["01-gray.png"], gray)
        np.testing.assert_array_equal(saved["02-threshold.png"], np.where(gray > 120, 255, 0).astype(np.uint8))
        self.assertEqual(saved["03-components.png"].shape, self.picture.shape)

    def test_photo_is_turned_by_its_exif_orientation(self):
        # The demo reads still pictures with OpenCV's imread, which applies the EXIF orientation
        # (the library's own OpenVideo does not). Orientation 6: turn 90 degrees clockwise.
        picture = np.zeros((32, 64, 3), np.uint8)
        picture[:, :32] = (0, 0, 255)
        jpeg = cv2.imencode(".jpg", picture)[1].tobytes()
        tiff = b"II*\x00" + struct.pack("<IHHHIHHI", 8, 1, 0x0112, 3, 1, 6, 0, 0)
        exif = b"\xff\xe1" + struct.pack(">H", 8 + len(tiff)) + b"Exif\x00\x00" + tiff
        self.path = os.path.join(WORK, "turned.jpg")
        with open(self.path, "wb") as photo:
            photo.write(jpeg[:2] + exif + jpeg[2:])
        out = fresh_folder("pictures")
        result = run_demo("--ops", "gray", "--output", out, self.path)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("Image turned.jpg: 32x64", result.stdout)
        saved = cv2.imread(os.path.join(out, "input.png"))
        self.assertEqual(saved.shape, (64, 32, 3))
        self.assertGreater(saved[0, 0, 2], 200)  # the red left half is now the top half
        self.assertLess(saved[-1, 0, 2], 50)


if __name__ == "__main__":
    unittest.main()
