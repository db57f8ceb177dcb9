"""Scripts that used to end the interpreter or lose a video, each in a child
interpreter of its own (see test_safety): borrowed views over memory the
library gave up, release and calls from several threads, copies of a
Processor, sizes OpenCV mishandles, and a writer left open behind a view."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

import cv2
import numpy as np

from test_safety import ChildProcessTestCase

# A borrowed view whose operation ran again on a larger image, or whose
# operation builds a new image on every call: the memory it shows must stay
# mapped, by every route, checked or not.
SUPERSEDED_PRELUDE = """
def use_stale(*uses):
    for use in uses:
        try:
            use()
        except ReleasedError:
            pass
"""

SUPERSEDED = {
    "views of an operation rerun on a larger image": """
        import copy, pickle
        p = Processor()
        for run in (p.invert, p.flip_vertical, p.dilate, p.to_gray,
                    lambda a, borrow=False: p.mask_in_range(a, (0, 0, 0), (9, 9, 9), borrow=borrow)):
            v = run(np.zeros((1080, 1920, 3), np.uint8), borrow=True)
            raw = np.asarray(v)
            rows = v[10:20]
            before = raw.copy()
            run(np.zeros((2160, 3840, 3), np.uint8))
            use_stale(lambda: copy.copy(v), lambda: copy.deepcopy(v), v.flatten, v.argmax, v.ravel,
                      lambda: pickle.dumps(v), lambda: bytes(memoryview(v)), rows.flatten, raw.sum)
            assert (raw == before).all()  # the older result, still there
    """,
    "views of operations that build a new image on every call": """
        import copy
        p = Processor()
        labels = p.label_components((big > 128).astype(np.uint8), borrow=True)
        raw_labels = np.asarray(labels)
        total = int(raw_labels.sum())
        code = p.detect_qr(np.dstack([big] * 3), borrow=True).image
        raw_code = np.asarray(code)
        for _ in range(3):
            p.label_components(np.zeros((3000, 2500), np.uint8))
            p.detect_qr(np.zeros((2500, 2500, 3), np.uint8))
        use_stale(lambda: copy.copy(labels), code.flatten, labels.argmax, lambda: bytes(memoryview(code)))
        assert int(raw_labels.sum()) == total and (raw_code[..., 1] == big).all()
    """,
    "a frame view after the end of the video": """
        import copy, cv2, os
        path = os.path.join(FOLDER, "big.avi")
        writer = cv2.VideoWriter(path, cv2.VideoWriter_fourcc(*"MJPG"), 25, (1920, 1080))
        for level in (40, 80):
            writer.write(np.full((1080, 1920, 3), level, np.uint8))
        writer.release()
        p = Processor()
        assert p.open_video(path)
        first = p.read_frame(borrow=True)
        raw = np.asarray(first)
        second = p.read_frame(borrow=True)
        assert p.read_frame(borrow=True) is None  # the library empties its frame
        use_stale(lambda: copy.copy(first), first.flatten, second.argmax, lambda: bytes(memoryview(second)))
        assert abs(raw.mean() - 40) < 2 and abs(np.asarray(second).mean() - 80) < 2
    """,
    "an input that is a view of the result it replaces": """
        p = Processor()
        v = p.invert(np.zeros((2000, 2000, 3), np.uint8), borrow=True)
        part = np.asarray(v)[:500]          # a plain array over the processor's memory
        again = p.invert(part)              # the result is smaller: a new buffer for it
        assert again.shape == (500, 2000, 3) and not again.any()
        bigger = p.dilate(np.full((1000, 1000), 9, np.uint8), borrow=True)
        grown = p.dilate(np.pad(np.asarray(bigger), 600))
        assert grown.shape == (2200, 2200) and grown[600:1600, 600:1600].min() == 9
    """,
}

# Route -> what it does on a view whose operation ran again. "raises": a
# ReleasedError. "unchecked": numpy reads the memory as it is, which holds the
# newer result when the rerun had the same size and type, else the older one.
# hosts/python/README.md gives the same table.
ROUTES = {
    "v[0]": "raises", "v[1:3]": "raises", "v[v > 0]": "raises", "list(v)": "raises", "repr(v)": "raises",
    "str(v)": "raises", "v.sum()": "raises", "v.mean()": "raises", "v.max()": "raises", "v.argmax()": "raises",
    "v.std()": "raises", "v.all()": "raises", "v.cumsum()": "raises", "v.nonzero()": "raises",
    "v + 1": "raises", "v == 0": "raises", "-v": "raises", "np.add(v, 1)": "raises", "np.mean(v)": "raises",
    "np.sort(v)": "raises", "np.unique(v)": "raises", "np.concatenate([v, v])": "raises",
    "np.count_nonzero(v)": "raises", "np.copy(v)": "raises", "v.copy()": "raises", "copy.copy(v)": "raises",
    "copy.deepcopy(v)": "raises", "pickle.dumps(v)": "raises", "v.astype(np.int16)": "raises",
    "v.tobytes()": "raises", "v.tolist()": "raises", "v.item(0)": "raises", "v.flatten()": "raises",
    "v.ravel()": "raises", "v.reshape(-1)": "raises", "v.T": "raises", "v.view(np.int8)": "raises",
    "v.take([0, 1])": "raises", "v.clip(0, 1)": "raises", "v.round()": "raises",
    "np.asarray(v)": "unchecked", "np.array(v)": "unchecked", "np.ascontiguousarray(v)": "unchecked",
    "memoryview(v)": "unchecked", "bytes(memoryview(v))": "unchecked", "cv2.flip(v, 0)": "unchecked",
}

ROUTE_CHECK = """
    import copy, pickle, cv2
    from korvane64 import BorrowedArray
    routes = ROUTES_LITERAL
    def seen(value):
        # What a route returned, as plain data: the pixels it read.
        if isinstance(value, bytes):
            return np.frombuffer(value if value[:1] != b"\\x80" else pickle.loads(value).tobytes(), np.uint8)
        if isinstance(value, memoryview):
            return np.frombuffer(value.tobytes(), np.uint8)
        if isinstance(value, BorrowedArray):  # a view of the view: its pixels as its checks give them
            return value.copy()
        return np.asarray(value)
    behaviour = {}
    for larger in (False, True):
        for route, expected in routes.items():
            p = Processor()
            v = p.invert(np.full((4, 6, 3), 200, np.uint8), borrow=True)
            older = np.asarray(v).copy()
            newer_input = np.full((8, 12, 3) if larger else (4, 6, 3), 100, np.uint8)
            newer = p.invert(newer_input)
            try:
                got = seen(eval(route, {"v": v, "np": np, "copy": copy, "pickle": pickle, "cv2": cv2}))
            except ReleasedError:
                behaviour[route, larger] = "raises"
                continue
            shows = older if larger else newer
            names = {"v": shows.view(np.ndarray), "np": np, "copy": copy, "pickle": pickle, "cv2": cv2}
            want = seen(eval(route, names))
            same = got.shape == want.shape and (got == want).all()
            behaviour[route, larger] = "unchecked" if same else "shows other memory"
    wrong = {key: found for key, found in behaviour.items() if found != routes[key[0]]}
    assert not wrong, wrong
"""

THREADS = {
    "release while another thread is inside a call": """
        import threading, cv2
        image = np.random.default_rng(3).integers(0, 256, (2160, 3840, 3), dtype=np.uint8)
        expected = cv2.dilate(image, None, borderType=cv2.BORDER_CONSTANT, borderValue=0)
        for _ in range(3):
            p = Processor()
            started, results = threading.Event(), []
            def work():
                started.set()
                try:
                    for _ in range(4):
                        results.append(p.dilate(image))
                except ReleasedError:
                    pass
            worker = threading.Thread(target=work)
            worker.start()
            started.wait()
            p.release()
            worker.join()
            assert all((r == expected).all() for r in results)
    """,
    "four threads share one processor": """
        import threading
        p = Processor()
        wrong = []
        def work(seed):
            for i in range(300):
                level = (seed * 300 + i) % 256
                image = np.full((48, 64, 3), level, np.uint8)
                checks = ((p.invert(image), 255 - level), (p.to_gray(image), level),
                          (p.flip_horizontal(image), level))
                wrong.extend(1 for result, want in checks if not (result == want).all())
        workers = [threading.Thread(target=work, args=(seed,)) for seed in range(4)]
        for worker in workers: worker.start()
        for worker in workers: worker.join()
        assert not wrong, f"{len(wrong)} wrong results of 3600"
        p.release()
    """,
    # Every kind of video call from two threads, and a release from a third once
    # both have done some work: each run must end with the workers stopped by
    # ReleasedError and a complete file.
    "video calls from two threads while a third releases": """
        import os, threading, time, cv2
        clip, out = os.path.join(FOLDER, "clip.avi"), os.path.join(FOLDER, "out.avi")
        writer = cv2.VideoWriter(clip, cv2.VideoWriter_fourcc(*"MJPG"), 25, (64, 48))
        for i in range(40):
            writer.write(np.full((48, 64, 3), 5 * i, np.uint8))
        writer.release()
        for run in range(4):
            p = Processor()
            assert p.open_video(clip) and p.open_writer(out, "MJPG", 25, 64, 48)
            done, stopped = [0, 0], []
            def work(k):
                frame = np.zeros((48, 64, 3), np.uint8)
                try:
                    while True:
                        if p.read_frame() is None:
                            p.set_position_frame(0)
                        try:
                            p.write_frame()
                        except ValueError:
                            pass  # the other thread's read reached the end in between
                        p.write_image(frame)
                        assert p.video_info().width in (0, 64)  # 0: closed by the other thread
                        p.set_position_msec(40.0 * (done[k] % 30))
                        if done[k] % 25 == 24:
                            p.close_capture()
                            assert p.open_video(clip)
                        done[k] += 1
                except ReleasedError:
                    stopped.append(k)
            workers = [threading.Thread(target=work, args=(k,)) for k in range(2)]
            for worker in workers: worker.start()
            while min(done) < 30 and all(worker.is_alive() for worker in workers):
                time.sleep(0.001)   # waits for work to be counted, asserts nothing about time
            p.release()
            for worker in workers: worker.join()
            assert sorted(stopped) == [0, 1], (stopped, done)
            capture = cv2.VideoCapture(out)
            assert capture.read()[0] and capture.get(cv2.CAP_PROP_FRAME_COUNT) >= 60
    """,
    # Writers opened, fed and closed from two threads, and QR codes read in
    # two more: each reader must get its own picture's text, every time.
    "writers opened and closed in two threads, QR codes read in two more": """
        import os, threading, cv2
        def code(text):
            modules = cv2.resize(cv2.QRCodeEncoder.create().encode(text), None, fx=8, fy=8,
                                 interpolation=cv2.INTER_NEAREST)
            picture = np.full((480, 640), 255, np.uint8)
            picture[40:40 + modules.shape[0], 60:60 + modules.shape[1]] = modules
            return picture
        p = Processor()
        decodes = os.environ.get("KORVANE64_QR_DECODES") != "0"
        errors, read = [], []
        def record(k):
            frame = np.random.default_rng(k).integers(0, 256, (480, 640, 3), dtype=np.uint8)
            for i in range(60):
                try:
                    assert p.open_writer(os.path.join(FOLDER, f"w{k}-{i}.avi"), "MJPG", 25, 640, 480)
                    for _ in range(3):
                        p.write_image(frame)
                    p.close_writer()
                except ValueError:
                    pass  # the other thread closed the writer in between
                except BaseException as error:
                    errors.append(repr(error))
        def scan(text):
            picture = code(text)
            for _ in range(40):
                found = p.detect_qr(picture, draw_outline=True)
                read.append(found.text == text if decodes else not found.found)
        workers = [threading.Thread(target=record, args=(k,)) for k in range(2)]
        workers += [threading.Thread(target=scan, args=(text,)) for text in ("first reader", "second reader")]
        for worker in workers: worker.start()
        for worker in workers: worker.join()
        p.release()
        assert not errors and read == [True] * 80, (errors, read.count(False))
    """,
}

# A forked child and the parent's processor: whatever the child does with it,
# the parent's video source reads on where it was and its file is complete.
# FORKED is the script; {fork} forks, {child} is what the child does before it
# ends normally (at-exit handlers and finalisation run).
FORKED = """
import ctypes, gc, os, sys, cv2
clip, out = os.path.join(FOLDER, "clip.avi"), os.path.join(FOLDER, "parent.avi")
writer = cv2.VideoWriter(clip, cv2.VideoWriter_fourcc(*"MJPG"), 25, (64, 48))
for i in range(20):
    writer.write(np.full((48, 64, 3), 10 * i, np.uint8))
writer.release()
def frames_in(path):
    capture, count = cv2.VideoCapture(path), 0
    while capture.read()[0]:
        count += 1
    return count
p = Processor()
assert p.open_video(clip) and p.open_writer(out, "MJPG", 25, 64, 48)
levels = []
def copy_frames(count):
    for _ in range(count):
        levels.append(round(p.read_frame(borrow=True).mean() / 10))
        p.write_frame()
copy_frames(10)
own = p.invert(small)
view = p.invert(small, borrow=True)
pid = {fork}
if pid == 0:
    try:
{child}
    except BaseException:
        import traceback
        traceback.print_exc()
        sys.stderr.flush()
        os._exit(3)
    sys.exit(0)
_, status = os.waitpid(pid, 0)
assert os.waitstatus_to_exitcode(status) == 0, f"the child ended with {{os.waitstatus_to_exitcode(status)}}"
copy_frames(10)
assert view[0, 0] == 248 and own[0, 0] == 248
p.release()
assert levels == list(range(20)), levels
assert frames_in(out) == 20, frames_in(out)
"""

FORK_CHILDREN = {
    "exits at once": "pass",
    "releases it": """
        p.release()
        p.close()
        assert p.released
    """,
    "drops it and its borrowed view": """
        del p, view, copy_frames
        gc.collect()
    """,
    "calls it": """
        for call in (lambda: p.invert(small), p.read_frame, p.write_frame, p.video_info, p.close_writer,
                     lambda: p.write_image(np.zeros((48, 64, 3), np.uint8)), lambda: p.detect_qr(small),
                     lambda: p.open_video(clip), p.__enter__, view.sum):
            refused(ReleasedError, call, f"belongs to process {os.getppid()}")
        assert own[0, 0] == 248 and p.released    # arrays of its own are the child's copy
    """,
    "makes a processor of its own": """
        mine = os.path.join(FOLDER, "child.avi")
        with Processor() as q:
            assert q.invert(small)[0, 0] == 248
            assert q.open_video(clip) and q.open_writer(mine, "MJPG", 25, 64, 48)
            q.read_frame()
            q.write_frame()
        assert frames_in(mine) == 1
    """,
}


def forked_cases():
    """Each child behaviour after os.fork, and the plain one after a fork the
    interpreter does not see (the C library's fork: no fork handlers run)."""
    cases = {}
    for name, child in FORK_CHILDREN.items():
        body = textwrap.indent(textwrap.dedent(child).strip(), " " * 8)
        cases["os.fork, the child " + name] = FORKED.format(fork="os.fork()", child=body)
    cases["the C library's fork, the child exits at once"] = FORKED.format(
        fork="ctypes.CDLL(None, use_errno=True).fork()", child="        pass")
    return cases


COPIES = {
    "a Processor cannot be copied or pickled": """
        import copy, gc, pickle
        p = Processor()
        for make in (lambda: copy.copy(p), lambda: copy.deepcopy(p), lambda: pickle.dumps(p)):
            refused(TypeError, make, "cannot be copied")
        gc.collect()
        assert p.dilate(small)[0, 0] == 7
    """,
}

# Sizes OpenCV mishandles (a wrong result, or an abort on the plain table) are
# refused before any pixel is copied; broadcast arrays need no memory of their own.
SIZES = {
    "flip_horizontal at width 2**31 - 1": """
        row = np.broadcast_to(np.zeros(1, np.uint8), (1, 2 ** 31 - 1))
        with Processor() as p:
            refused(ValueError, lambda: p.flip_horizontal(row), "width")
            assert p.flip_horizontal(np.arange(6, dtype=np.uint8).reshape(1, 6))[0, 0] == 5
    """,
    "dilate and erode on a row of 2**31 - 1 bytes": """
        with Processor() as p:
            for shape in ((1, 2 ** 31 - 1), (1, 2 ** 30 - 1, 2)):
                row = np.broadcast_to(np.zeros(1, np.uint8), shape)
                refused(ValueError, lambda: p.dilate(row), "row")
                refused(ValueError, lambda: p.erode(row), "row")
    """,
    "label_components and detect_qr on a side of 2**31 - 1, detect_qr from 2**30 - 1": """
        cases = [("label_components", (1, 2 ** 31 - 1)), ("label_components", (2 ** 31 - 1, 1)),
                 ("detect_qr", (1, 2 ** 31 - 1)), ("detect_qr", (2 ** 31 - 1, 1)),
                 ("detect_qr", (1, 2 ** 30 - 1)), ("detect_qr", (2 ** 30 - 1, 2))]
        with Processor() as p:
            for operation, shape in cases:
                image = np.broadcast_to(np.zeros(1, np.uint8), shape)
                refused(ValueError, lambda: getattr(p, operation)(image), "side")
            assert p.label_components(np.zeros((1, 4000), np.uint8)).shape == (1, 4000, 3)
            assert p.detect_qr(np.zeros((4000, 1), np.uint8)).found is False
    """,
    # OpenCV's own image-sequence reader gives frames of the file's depth (the
    # FFmpeg reader converts to 8 bits); no writer takes them.
    "write_frame after a frame of another depth": """
        import os, cv2
        with Processor() as p:
            for extension in ("pfm", "hdr"):
                name = os.path.join(FOLDER, "still-001." + extension)
                assert cv2.imwrite(name, np.full((48, 64, 3), 0.5, np.float32))
                assert p.open_video(name)
                assert p.read_frame().dtype == np.float32
                assert p.open_writer(os.path.join(FOLDER, "out.avi"), "MJPG", 25, 64, 48)
                refused(ValueError, p.write_frame, "this frame is float32")
                p.write_image(np.zeros((48, 64, 3), np.uint8))
                p.close_writer()
    """,
}


def make_clip(path, frames=200):
    writer = cv2.VideoWriter(path, cv2.VideoWriter_fourcc(*"MJPG"), 25, (64, 48))
    for i in range(frames):
        writer.write(np.full((48, 64, 3), i % 250, np.uint8))
    writer.release()


def frames_in(path):
    """Frames a reader gets out of the file."""
    capture = cv2.VideoCapture(path)
    count = 0
    while capture.read()[0]:
        count += 1
    return count


# The borrowed loop of the binding's guide, then a view that outlives the
# processor: the written file is complete as soon as the block is left, and a
# script that never releases gets its file completed at exit.
BORROWED_LOOP = """
import os
from korvane64 import Processor, ReleasedError
CODEC, EXTENSION = {codec!r}, {extension!r}
out = os.path.join({folder!r}, CODEC + "." + EXTENSION)
def record(p):
    assert p.open_video({clip!r})
    assert p.open_writer(out, CODEC, 25, 64, 48, is_color=False)
    while (frame := p.read_frame(borrow=True)) is not None:
        gray = p.to_gray(frame, borrow=True)
        p.write_image(p.threshold_fixed(gray, 100, borrow=True))
    return gray
{body}
"""

IN_BLOCK = """
import cv2
with Processor() as p:
    gray = record(p)
try:
    gray.mean()
except ReleasedError as error:
    kept = error          # keeps the view, and through it the processor, alive
capture = cv2.VideoCapture(out)
count = 0
while capture.read()[0]:
    count += 1
print(count)
"""

NEVER_RELEASED = """
p = Processor()
gray = record(p)
p.to_gray(np.zeros((48, 64, 3), np.uint8))
try:
    gray.mean()           # stale: to_gray ran again
except ReleasedError as error:
    kept = error
print("written")
"""


class SupersededViewTest(ChildProcessTestCase):
    def test_superseded_memory_stays_mapped(self):
        self.run_cases(SUPERSEDED, SUPERSEDED_PRELUDE)

    def test_route_table(self):
        self.run_cases({"routes": ROUTE_CHECK.replace("ROUTES_LITERAL", repr(ROUTES))})


class ThreadTest(ChildProcessTestCase):
    def test_calls_are_serialised_on_both_tables(self):
        self.run_cases(THREADS)
        self.run_cases(THREADS, environment={"KORVANE64_GUARDED_LIBRARY": "off"})


class ForkTest(ChildProcessTestCase):
    def test_a_child_never_finishes_what_its_parent_owns(self):
        self.run_cases(forked_cases())
        self.run_cases(forked_cases(), environment={"KORVANE64_GUARDED_LIBRARY": "off"})


class RefusedUpFrontTest(ChildProcessTestCase):
    def test_copies_and_mishandled_sizes(self):
        self.run_cases(COPIES)
        self.run_cases(SIZES, environment={"KORVANE64_GUARDED_LIBRARY": "off"})


class WriterFinishedTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="korvane-loop-")
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.clip = os.path.join(self.folder, "clip.avi")
        make_clip(self.clip)

    def run_loop(self, codec, extension, body):
        code = BORROWED_LOOP.format(codec=codec, extension=extension, folder=self.folder, clip=self.clip,
                                    body=body)
        code = "import numpy as np\n" + code
        done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr[-3000:])
        return done.stdout.strip(), os.path.join(self.folder, f"{codec}.{extension}")

    def test_leaving_the_block_finishes_the_writer_whatever_views_remain(self):
        for codec, extension in (("MJPG", "avi"), ("mp4v", "mp4"), ("FFV1", "mkv")):
            with self.subTest(codec=codec):
                printed, _ = self.run_loop(codec, extension, textwrap.dedent(IN_BLOCK))
                self.assertEqual(printed, "200")

    def test_a_processor_never_released_finishes_its_writer_at_exit(self):
        printed, out = self.run_loop("mp4v", "mp4", textwrap.dedent(NEVER_RELEASED))
        self.assertEqual(printed, "written")
        self.assertEqual(frames_in(out), 200)


if __name__ == "__main__":
    unittest.main()
