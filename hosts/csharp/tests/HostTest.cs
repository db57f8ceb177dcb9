// The C# host file (hosts/csharp/Korvane64.cs) used as a C# program uses it,
// under Mono: its records, slots and error kinds against the C header, gray
// values, a QR code, a refused input that throws while the process lives on,
// arguments refused before the call (codec codes beyond ASCII too), a short
// recording under a plain and a non-ASCII name and a still image read back, the
// guarded table's writer refusals, recordings left undisposed or ended with a
// call in flight on another thread, the plain library refused by name and
// constructors that throw, the table's fields at their slots, and, through a
// stand-in library, the one-byte bools and the error record field by field.
// Arguments: guarded library, layout file (record_layout), QR code as
// qrencode's ASCII, its text, scratch folder, 1 when the library decodes QR,
// plain library, stand-in library (guarded_stub).
// Cases that would crash the process if the host file let them through, and
// recordings whose process ends, run in a child: HostTest.exe child CASE LIBRARY FILE.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Reflection;
using System.Runtime.InteropServices;
using Korvane64;

static class HostTest
{
    static int failures;

    static void Check(bool condition, string what)
    {
        if (condition) return;
        failures++;
        Console.Error.WriteLine("failed: " + what);
    }

    // Runs body with the address of pixels, pinned while it runs.
    static void Pinned(byte[] pixels, Action<IntPtr> body)
    {
        GCHandle pin = GCHandle.Alloc(pixels, GCHandleType.Pinned);
        try { body(pin.AddrOfPinnedObject()); }
        finally { pin.Free(); }
    }

    // C field name -> offset of each C# field: the same name in PascalCase; a
    // colour's three bytes R, G, B follow the C array's offset.
    static void LayoutMatchesC(string layoutFile)
    {
        var types = new Dictionary<string, Type> {
            { "ImageInfo", typeof(ImageInfo) }, { "VideoInfo", typeof(VideoInfo) },
            { "QrCodeResult", typeof(QrCodeResult) }, { "KorvaneError", typeof(KorvaneError) } };
        var enums = new Dictionary<string, Type> {
            { "KorvaneSlot", typeof(Slot) }, { "KorvaneErrorKind", typeof(KorvaneErrorKind) } };
        var matched = new HashSet<string>();
        var enumValues = new HashSet<string>();
        foreach (string line in File.ReadAllLines(layoutFile))
        {
            string[] parts = line.Split(' ');
            string[] qualified = parts[0].Split('.');
            if (enums.ContainsKey(qualified[0]))
            {
                EnumMatchesC(enums[qualified[0]], qualified[1], int.Parse(parts[1]));
                enumValues.Add(parts[0]);
                continue;
            }
            if (parts.Length == 3 && parts[1] == "size")
            {
                int size = Marshal.SizeOf(types[parts[0]]);
                Check(size == int.Parse(parts[2]), parts[0] + " is " + size + " bytes, C says " + parts[2]);
                continue;
            }
            string[] name = parts[0].Split('.');
            Type type = types[name[0]];
            int offset = int.Parse(parts[1]);
            string field = char.ToUpperInvariant(name[1][0]) + name[1].Substring(1);
            if (type.GetField(field) != null)
            {
                CheckOffset(type, field, offset);
                matched.Add(type.Name + "." + field);
            }
            else
            {
                string[] channels = { "R", "G", "B" };
                for (int i = 0; i < 3; i++)
                {
                    Check(type.GetField(field + channels[i]) != null, type.Name + " has no " + field + channels[i]);
                    if (type.GetField(field + channels[i]) == null) continue;
                    CheckOffset(type, field + channels[i], offset + i);
                    matched.Add(type.Name + "." + field + channels[i]);
                }
            }
        }
        foreach (Type type in types.Values)
            foreach (FieldInfo f in type.GetFields(BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance))
                Check(matched.Contains(type.Name + "." + f.Name), type.Name + "." + f.Name + " has no C counterpart");
        Check(matched.Count == 33, matched.Count + " fields compared");
        foreach (var pair in enums)
        {
            int inC = CountWithPrefix(enumValues, pair.Key + ".");
            int here = Enum.GetNames(pair.Value).Length;
            Check(inC == here && inC > 0, pair.Value.Name + " has " + here + " values, C " + inC);
        }
    }

    static int CountWithPrefix(HashSet<string> names, string prefix)
    {
        int count = 0;
        foreach (string name in names)
            if (name.StartsWith(prefix)) count++;
        return count;
    }

    // KORVANE_SLOT_READ_FRAME -> ReadFrame: the C name without its prefix, its
    // words joined; letter case aside, the C# name must be the same.
    static void EnumMatchesC(Type type, string cName, int expected)
    {
        string words = cName.Substring(cName.IndexOf('_', "KORVANE_".Length) + 1).Replace("_", "");
        foreach (string name in Enum.GetNames(type))
        {
            if (!string.Equals(name, words, StringComparison.OrdinalIgnoreCase)) continue;
            int value = (int)Enum.Parse(type, name);
            Check(value == expected, type.Name + "." + name + " is " + value + ", C says " + cName + " " + expected);
            return;
        }
        Check(false, type.Name + " has no " + cName);
    }

    static void CheckOffset(Type type, string field, int expected)
    {
        int offset = Marshal.OffsetOf(type, field).ToInt32();
        Check(offset == expected, type.Name + "." + field + " at " + offset + ", C says " + expected);
    }

    static void GrayOfBlueAndRed(Processor p)
    {
        byte[] pixels = { 255, 0, 0, 0, 0, 255 };  // pure blue, pure red (blue, green, red order)
        Pinned(pixels, data =>
        {
            var image = ImageInfo.Over(data, ImageInfo.Bgr8, 2, 1);
            p.ToGray(ref image);
            byte[] gray = image.CopyPixels();
            Check(image.Type == ImageInfo.Gray8 && gray.Length == 2 && gray[0] == 29 && gray[1] == 76,
                  "gray of blue and red: " + string.Join(" ", gray));
        });
    }

    static void RefusedInputThrows(Processor p)
    {
        var pixels = new byte[64];
        Pinned(pixels, data =>
        {
            var image = ImageInfo.Over(data, ImageInfo.Gray8, 8, 8);
            ImageInfo before = image;
            try
            {
                p.ToGray(ref image);
                Check(false, "ToGray of one channel did not throw");
            }
            catch (KorvaneException e)
            {
                Check(e.Kind == KorvaneErrorKind.OpenCv && e.Slot == Slot.ToGray && e.OpenCvCode != 0,
                      "exception " + e.Kind + " " + e.Slot + " " + e.OpenCvCode);
                Check(e.Message.Contains("Invalid number of channels") && !e.Message.StartsWith("OpenCV("),
                      "message: " + e.Message);
                Check(e.Function != "" && e.File.Contains("color") && e.Line > 0,
                      "raised in '" + e.Function + "' at '" + e.File + "':" + e.Line);
            }
            Check(image.Equals(before), "the refused ImageInfo changed");
        });
    }

    // qrencode's ASCII: a row a line, two characters a module, '#' dark.
    static void QrCodeDecodes(Processor p, string asciiFile, string text)
    {
        const int scale = 8;
        string[] rows = File.ReadAllLines(asciiFile);
        int side = rows.Length * scale;
        var pixels = new byte[side * side];
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++)
            {
                string row = rows[y / scale];
                int column = 2 * (x / scale);
                pixels[y * side + x] = (byte)(column < row.Length && row[column] == '#' ? 0 : 255);
            }
        Pinned(pixels, data =>
        {
            var image = ImageInfo.Over(data, ImageInfo.Gray8, side, side);
            var result = new QrCodeResult();
            Check(p.DetectQrCode(ref image, ref result), "the QR code was not decoded");
            Check(result.DecodedText() == text, "QR text '" + result.DecodedText() + "'");
            Check(result.PointCount == 4, result.PointCount + " corners");
        });
    }

    // A recording under a plain name and under names beyond ASCII (Latin,
    // Greek, CJK, and a character outside the BMP, a surrogate pair in C#): the
    // file lands under exactly that name, and reads back through the library.
    static void RecordsAndReadsBack(Processor p, string folder)
    {
        string beyondAscii = Path.Combine(folder, "Ünïcødé ταινία 映像 \U0001F3A5");
        Directory.CreateDirectory(beyondAscii);
        foreach (string path in new[] { Path.Combine(folder, "csharp.avi"), Path.Combine(beyondAscii, "café.avi") })
        {
            var pixels = new byte[32 * 24 * 3];
            Pinned(pixels, data =>
            {
                Check(p.OpenWriter(path, "MJPG", 10, 32, 24, true), "writer not open for " + path);
                for (int i = 0; i < 5; i++)
                {
                    for (int b = 0; b < pixels.Length; b++) pixels[b] = (byte)(i * 40);
                    p.WriteImage(ImageInfo.Over(data, ImageInfo.Bgr8, 32, 24));
                }
                p.CloseWriter();
            });
            Check(File.Exists(path), path + " was not written under its name");
            Check(p.OpenVideo(path, 1), path + " does not open");
            VideoInfo info = p.GetVideoInfo();
            Check(info.FrameCount == 5 && info.Width == 32 && info.Height == 24,
                  path + ": " + info.FrameCount + " frames " + info.Width + "x" + info.Height);
            var frame = new ImageInfo();
            int frames = 0;
            while (p.ReadFrame(ref frame)) frames++;
            Check(frames == 5, path + ": " + frames + " frames read");
            p.CloseCapture();
        }
    }

    // One byte a character, as OpenCV packs it: a character beyond ASCII would
    // spill into the next byte or name no codec, so it is refused.
    static void FourCcPacksAsciiOnly()
    {
        var packed = new Dictionary<string, int> {
            { "MJPG", 0x47504A4D }, { "mjpg", 0x67706A6D }, { "png ", 0x20676E70 }, { "\u007F\0\0\0", 0x7F } };
        foreach (var code in packed)
            Check(Processor.FourCc(code.Key) == code.Value,
                  "FourCc(\"" + code.Key + "\") is 0x" + Processor.FourCc(code.Key).ToString("X8"));
        foreach (string code in new[] { "MJP\u0100", "\u0147JPG", "MJP\u00C9", "MJ\u20ACG", "MJP", "MJPGX", "", null })
            Check(Throws<ArgumentException>(() => Processor.FourCc(code)),
                  "FourCc(" + (code == null ? "null" : "\"" + code + "\"") + ") accepted");
    }

    // Every field of the table CreateGuardedInstance fills sits at its slot.
    static void TableMatchesSlots()
    {
        foreach (Slot slot in Enum.GetValues(typeof(Slot)))
        {
            if (slot == Slot.Count) continue;
            string name = slot.ToString();
            bool present = typeof(Table).GetField(name) != null;
            Check(present, "Table has no field " + name);
            if (present) CheckOffset(typeof(Table), name, 8 * (int)slot);
        }
        Check(Marshal.SizeOf(typeof(Table)) == 8 * (int)Slot.Count, "Table is " + Marshal.SizeOf(typeof(Table)) + " bytes");
    }

    static bool Throws<T>(Action call) where T : Exception
    {
        try { call(); }
        catch (T) { return true; }
        return false;
    }

    // The library reads 1 bound byte for one channel, 3 for three or four; the
    // host file refuses other lengths instead of letting it read past them.
    static void MaskInRangeBounds(Processor p, string library)
    {
        var cases = new[] {
            new { Type = ImageInfo.Bgr8, Lower = 3, Upper = 3, Accepted = true },
            new { Type = ImageInfo.Bgr8, Lower = 1, Upper = 1, Accepted = false },
            new { Type = ImageInfo.Bgr8, Lower = 3, Upper = 1, Accepted = false },
            new { Type = ImageInfo.Gray8, Lower = 1, Upper = 1, Accepted = true },
            new { Type = ImageInfo.Gray8, Lower = 3, Upper = 3, Accepted = false },
            new { Type = ImageInfo.Bgra8, Lower = 3, Upper = 3, Accepted = true },
            new { Type = ImageInfo.Bgra8, Lower = 4, Upper = 4, Accepted = false } };
        foreach (var c in cases)
        {
            const int side = 32;
            int channels = (c.Type >> 3) + 1;
            var pixels = new byte[side * side * channels];
            for (int i = 0; i < pixels.Length; i++) pixels[i] = 200;
            Pinned(pixels, data =>
            {
                var image = ImageInfo.Over(data, c.Type, side, side);
                ImageInfo before = image;
                byte[] lower = new byte[c.Lower], upper = new byte[c.Upper];
                for (int i = 0; i < upper.Length; i++) upper[i] = 255;
                string what = "MaskInRange on " + channels + " channel(s), bounds " + c.Lower + " and " + c.Upper;
                bool refused = Throws<ArgumentException>(() => p.MaskInRange(ref image, lower, upper));
                Check(refused != c.Accepted, what + (refused ? " refused" : " accepted"));
                if (refused)
                {
                    Check(image.Equals(before), what + ": the refused ImageInfo changed");
                    return;
                }
                int inside = 0;
                foreach (byte b in image.CopyPixels()) if (b == 255) inside++;
                Check(inside == side * side, what + ": " + inside + " of " + side * side + " pixels in range");
            });
        }
        Check(RunChild("mask-null", library, "") == 0, "MaskInRange with null bounds did not throw ArgumentNullException");
    }

    // Refused by the host file before the call: a cut path would name another
    // file, and the library would hand a negative size to OpenCV.
    static void PathsAndSizesRefused(Processor p, string folder)
    {
        string cut = Path.Combine(folder, "cut.avi");
        Check(Throws<ArgumentException>(() => p.OpenWriter(cut + "\0.txt", "MJPG", 10, 32, 24)),
              "a writer path with NUL accepted");
        Check(!File.Exists(cut), "a writer path with NUL reached the library");
        Check(Throws<ArgumentException>(() => p.OpenVideo(cut + "\0")), "a video name with NUL accepted");
        Check(Throws<ArgumentNullException>(() => p.OpenVideo(null)), "a null video name accepted");
        Check(Throws<ArgumentNullException>(() => p.OpenWriter(null, "MJPG", 10, 32, 24)), "a null writer path accepted");
        foreach (int[] size in new[] { new[] { -5, -5 }, new[] { -1, 24 }, new[] { 32, -1 } })
        {
            Check(Throws<ArgumentException>(() => p.OpenWriter(cut, "MJPG", 10, size[0], size[1])),
                  "a writer of " + size[0] + "x" + size[1] + " accepted");
            Check(!File.Exists(cut), "a writer of " + size[0] + "x" + size[1] + " reached the library");
        }
    }

    // The still-image recipe: a PNG written by the library's writer reads back
    // as a one-frame source with its pixels unchanged; its gray result, written
    // with isColor false, reads back as three equal channels.
    static void StillImageRoundTrip(Processor p, string folder)
    {
        const int width = 8, height = 6;
        var colour = new byte[width * height * 3];
        for (int i = 0; i < colour.Length; i++) colour[i] = (byte)(i * 7);
        Pinned(colour, data => WriteStill(p, Path.Combine(folder, "still.png"), ImageInfo.Over(data, ImageInfo.Bgr8, width, height), true));

        byte[] read = ReadStill(p, Path.Combine(folder, "still.png"), width, height);
        Check(System.Linq.Enumerable.SequenceEqual(read, colour), "the still image's pixels changed");
        byte[] gray = null;
        Pinned(read, data =>
        {
            var image = ImageInfo.Over(data, ImageInfo.Bgr8, width, height);
            p.ToGray(ref image);
            gray = image.CopyPixels();
            WriteStill(p, Path.Combine(folder, "gray.png"), image, false);
        });

        byte[] back = ReadStill(p, Path.Combine(folder, "gray.png"), width, height);
        bool same = back.Length == gray.Length * 3;
        for (int i = 0; same && i < back.Length; i++) same = back[i] == gray[i / 3];
        Check(same, "the gray still image did not read back as three channels of its gray");
    }

    static void WriteStill(Processor p, string path, ImageInfo image, bool isColor)
    {
        Check(p.OpenWriter(path, "png ", 1, image.Width, image.Height, isColor), "PNG writer not open for " + path);
        p.WriteImage(image);
        p.CloseWriter();
    }

    // The pixels of a still image's one frame, 8-bit BGR of the file's size,
    // copied before the second read, which answers false and frees the frame.
    static byte[] ReadStill(Processor p, string path, int width, int height)
    {
        var frame = new ImageInfo();
        Check(p.OpenVideo(path), path + " did not open");
        Check(p.ReadFrame(ref frame), path + " gave no frame");
        bool expected = frame.Type == ImageInfo.Bgr8 && frame.Width == width && frame.Height == height;
        Check(expected, path + " read as type " + frame.Type + " " + frame.Width + "x" + frame.Height);
        byte[] pixels = expected ? frame.CopyPixels() : new byte[0];
        Check(!p.ReadFrame(ref frame), path + " gave a second frame");
        p.CloseCapture();
        return pixels;
    }

    // What the guarded table refuses arrives as Kind Refused with its reason;
    // the host's pixels stay as they were.
    static void WriterRefusalsArrive(Processor p, string folder)
    {
        var pixels = new byte[32 * 24 * 3];
        for (int i = 0; i < pixels.Length; i++) pixels[i] = 77;
        Pinned(pixels, data =>
        {
            var image = ImageInfo.Over(data, ImageInfo.Bgr8, 32, 24);
            Check(p.OpenWriter(Path.Combine(folder, "refused.avi"), "MJPG", 10, 64, 48), "64x48 writer not open");
            var refusals = new Dictionary<string, Action> {
                { "writer expects 64x48 frames with 3 channels, got 32x24 with 3", () => p.WriteImage(image) },
                { "no writer is open", () => { p.CloseWriter(); p.WriteImage(image); } } };
            foreach (var refusal in refusals)
            {
                try
                {
                    refusal.Value();
                    Check(false, "not refused: " + refusal.Key);
                }
                catch (KorvaneException e)
                {
                    Check(e.Kind == KorvaneErrorKind.Refused && e.Slot == Slot.WriteImage && e.Message.StartsWith(refusal.Key),
                          "refusal " + e.Kind + " " + e.Slot + " '" + e.Message + "'");
                }
            }
            Check(Array.TrueForAll(pixels, b => b == 77), "a refused WriteImage changed the host's pixels");
        });
    }

    const int AbandonedFrames = 12;

    // A child records and leaves its processor undisposed, then returns from
    // Main or dies of an unhandled exception; the file is completed either
    // way, and its frames all decode.
    static void UndisposedRecordingCompleted(Processor p, string library, string folder)
    {
        foreach (string ending in new[] { "return", "throw" })
        {
            string path = Path.Combine(folder, "undisposed-" + ending + ".avi");
            if (ending == "throw") Console.WriteLine("a child ends by an unhandled exception on purpose:");
            int code = RunChild("undisposed-writer-" + ending, library, path);
            Check(code == (ending == "return" ? 0 : 1), "the recording child ending by " + ending + " exited with " + code);
            Check(p.OpenVideo(path), "the undisposed recording (" + ending + ") does not open (" +
                  (File.Exists(path) ? new FileInfo(path).Length + " bytes" : "no file") + ")");
            var frame = new ImageInfo();
            int frames = 0;
            while (p.ReadFrame(ref frame)) frames++;
            Check(frames == AbandonedFrames, "the undisposed recording (" + ending + ") holds " + frames + " of " +
                                             AbandonedFrames + " frames");
            p.CloseCapture();
        }
    }

    const int InFlightFrames = 20, InFlightWidth = 640, InFlightHeight = 480;

    // A smooth picture that MJPEG keeps within a level or two, so that a frame
    // cut short or encoded from freed memory stands out.
    static byte[] InFlightPicture()
    {
        var pixels = new byte[InFlightWidth * InFlightHeight * 3];
        for (int y = 0; y < InFlightHeight; y++)
            for (int x = 0; x < InFlightWidth; x++)
            {
                int at = (y * InFlightWidth + x) * 3;
                pixels[at] = (byte)(x * 255 / InFlightWidth);
                pixels[at + 1] = (byte)(y * 255 / InFlightHeight);
                pixels[at + 2] = 128;
            }
        return pixels;
    }

    // A child records from a second thread, which is inside WriteImage when the
    // main thread ends the process: by returning from Main, by Environment.Exit
    // or by an unhandled exception, or disposes the processor. The release
    // waits for that call: the child exits with its own code (after Dispose,
    // the recorder's next call throws ObjectDisposedException) and every frame
    // of the file decodes.
    static void ExitWithCallInFlight(Processor p, string library, string folder)
    {
        var endings = new Dictionary<string, int> { { "return", 0 }, { "exit", 3 }, { "throw", 1 }, { "dispose", 0 } };
        byte[] picture = InFlightPicture();
        foreach (var ending in endings)
        {
            string path = Path.Combine(folder, "in-flight-" + ending.Key + ".avi");
            if (ending.Key == "throw") Console.WriteLine("a child ends by an unhandled exception on purpose:");
            int code = RunChild("in-flight-" + ending.Key, library, path);
            Check(code == ending.Value, "the child ending by " + ending.Key + " with a call in flight exited with " + code);
            if (!p.OpenVideo(path))
            {
                Check(false, "the recording ended with a call in flight (" + ending.Key + ") does not open");
                continue;
            }
            int declared = p.GetVideoInfo().FrameCount;
            var frame = new ImageInfo();
            int frames = 0, faithful = 0;
            while (p.ReadFrame(ref frame))
            {
                frames++;
                long difference = 0;
                byte[] read = frame.CopyPixels();
                for (int i = 0; i < read.Length && read.Length == picture.Length; i++)
                    difference += Math.Abs(read[i] - picture[i]);
                if (read.Length == picture.Length && difference <= 2L * read.Length) faithful++;
            }
            Check(frames >= InFlightFrames && frames == declared && faithful == frames,
                  "the recording ended with a call in flight (" + ending.Key + "): " + frames + " frames of " +
                  declared + " declared decode, " + faithful + " of them faithfully; at least " + InFlightFrames +
                  " written");
            p.CloseCapture();
        }
    }

    const int SharedCalls = 3000;

    // Two threads share one processor, each converting images of two sizes in
    // turn, so that every call reallocates the result the other just got:
    // the calls take turns and each describes its own result. Without turns
    // the process crashes: it runs in a child.
    static void ThreadsShareOneProcessor(string library)
    {
        Check(RunChild("shared", library, "") == 0, "two threads sharing one processor did not take turns");
    }

    static int SharedConversions(Processor p, int first)
    {
        int wrong = 0;
        var images = new[] { new byte[first * first * 3], new byte[2 * first * 2 * first * 3] };
        for (int call = 0; call < SharedCalls; call++)
        {
            int side = call % 2 == 0 ? first : 2 * first;
            Pinned(images[call % 2], data =>
            {
                var image = ImageInfo.Over(data, ImageInfo.Bgr8, side, side);
                p.ToGray(ref image);
                if (image.Type != ImageInfo.Gray8 || image.Width != side || image.Height != side) wrong++;
            });
        }
        return wrong;
    }

    // A constructor that throws leaves nothing for the finalizer or the exit
    // to release: the child collects, finalizes and exits with 0.
    static void FailedConstructionsLeaveNothing(string library, string plainLibrary, string folder)
    {
        var paths = new[] { plainLibrary, Path.Combine(folder, "missing", GuardedFileNameHere()) };
        foreach (string path in paths)
            Check(RunChild("failed-construction", library, path) == 0,
                  "a child whose Processor(" + path + ") threw did not exit cleanly");
    }

    static string GuardedFileNameHere() { return Library.GuardedFileName; }

    static void PlainLibraryNamed(string plainLibrary)
    {
        try
        {
            new Library(plainLibrary);
            Check(false, "the plain library was loaded as the guarded one");
        }
        catch (ArgumentException e)
        {
            Check(e.Message.Contains(plainLibrary) && e.Message.Contains("libKorvane64Guarded.so"),
                  "plain library refused with: " + e.Message);
        }
    }

    static void ThrowsRecord(Action call, KorvaneErrorKind kind, Slot slot, int code, string message,
                             string function, string file, int line)
    {
        try
        {
            call();
            Check(false, slot + " did not throw");
        }
        catch (KorvaneException e)
        {
            Check(e.Kind == kind && e.Slot == slot && e.OpenCvCode == code && e.Message == message &&
                  e.Function == function && e.File == file && e.Line == line,
                  slot + " threw " + e.Kind + " " + e.Slot + " " + e.OpenCvCode + " '" + e.Message + "' '" +
                  e.Function + "' '" + e.File + "' " + e.Line);
        }
    }

    // The stub answers false with the upper bytes of the register set: every
    // bool entry must read only the low byte. Its two errors arrive field by field.
    static void StubBoolsAndErrors(string stubLibrary)
    {
        using (var p = new Processor(stubLibrary))
        {
            ThrowsRecord(() => p.WriteFrame(), KorvaneErrorKind.Refused, Slot.WriteFrame, 0,
                         "writer expects 64x48 frames with 3 channels, got 640x480 with 3", "", "", 0);
            var gray = new ImageInfo();
            ThrowsRecord(() => p.ThresholdFixed(ref gray, 1), KorvaneErrorKind.OpenCv, Slot.ThresholdFixed, -2,
                         "stub reason", "double cv::threshold(...)", "./modules/imgproc/src/thresh.cpp", 1555);
            var image = new ImageInfo();
            var qr = new QrCodeResult();
            var answers = new Dictionary<string, Func<bool>> {
                { "OpenVideo", () => p.OpenVideo("x") }, { "OpenCamera", () => p.OpenCamera(0) },
                { "ReadFrame", () => p.ReadFrame(ref image) },
                { "OpenWriter", () => p.OpenWriter("x.avi", "MJPG", 10, 32, 24) },
                { "SetPositionMsec", () => p.SetPositionMsec(0) }, { "SetPositionFrame", () => p.SetPositionFrame(0) },
                { "SetFps", () => p.SetFps(10) }, { "DetectQrCode", () => p.DetectQrCode(ref image, ref qr) } };
            foreach (var answer in answers)
                Check(!answer.Value(), answer.Key + " read a false with dirty upper bytes as true");
        }
    }

    // Mono reads a returned bool as one byte whatever the marshalling says, so
    // the stub cannot show a missing I1 there; .NET reads four. Every bool of
    // every entry type must say one byte.
    static void BoolsMarshalledAsOneByte()
    {
        int bools = 0;
        foreach (Type type in typeof(Entries).GetNestedTypes())
        {
            MethodInfo invoke = type.GetMethod("Invoke");
            var marshalled = new List<ParameterInfo>(invoke.GetParameters());
            marshalled.Add(invoke.ReturnParameter);
            foreach (ParameterInfo parameter in marshalled)
            {
                if (parameter.ParameterType != typeof(bool)) continue;
                bools++;
                var how = (MarshalAsAttribute)Attribute.GetCustomAttribute(parameter, typeof(MarshalAsAttribute));
                Check(how != null && (how.Value == UnmanagedType.I1 || how.Value == UnmanagedType.U1),
                      type.Name + (parameter.Position < 0 ? " result" : " " + parameter.Name) + " is not a one-byte bool");
            }
        }
        Check(bools == 9, bools + " bools in the entry types, 9 expected");  // 8 results and isColor
    }

    // Runs this program again as a child for one case; its exit code.
    static int RunChild(string name, string library, string file)
    {
        string self = Assembly.GetEntryAssembly().Location;
        var start = new ProcessStartInfo(Process.GetCurrentProcess().MainModule.FileName,
                                         "\"" + self + "\" child " + name + " \"" + library + "\" \"" + file + "\"");
        start.UseShellExecute = false;
        // A child that crashes in native code ends at once instead of forking
        // a debugger from its signal handler, which can hang on a held lock.
        start.EnvironmentVariables["MONO_DEBUG"] = "no-gdb-backtrace";
        using (Process child = Process.Start(start))
        {
            child.WaitForExit();
            return child.ExitCode;
        }
    }

    static int Child(string name, string library, string file)
    {
        if (name == "mask-null")
        {
            // Not refused, the library reads bounds at address 0 and mono aborts.
            using (var p = new Processor(library))
            {
                bool refused = false;
                Pinned(new byte[3], data =>
                {
                    var image = ImageInfo.Over(data, ImageInfo.Bgr8, 1, 1);
                    bool lower = Throws<ArgumentNullException>(() => p.MaskInRange(ref image, null, new byte[3]));
                    bool upper = Throws<ArgumentNullException>(() => p.MaskInRange(ref image, new byte[3], null));
                    refused = lower && upper;
                });
                return refused ? 0 : 1;
            }
        }
        if (name.StartsWith("undisposed-writer-"))
        {
            var p = new Processor(library);
            if (!p.OpenWriter(file, "MJPG", 10, 32, 24)) return 1;
            Pinned(new byte[32 * 24 * 3], data =>
            {
                for (int i = 0; i < AbandonedFrames; i++) p.WriteImage(ImageInfo.Over(data, ImageInfo.Bgr8, 32, 24));
            });
            if (name.EndsWith("-throw")) throw new InvalidOperationException("the host ends here, p undisposed");
            return 0;  // p is left to the runtime
        }
        if (name.StartsWith("in-flight-"))
        {
            var p = new Processor(library);
            if (!p.OpenWriter(file, "MJPG", 10, InFlightWidth, InFlightHeight)) return 2;
            var written = new System.Threading.ManualResetEvent(false);
            byte[] pixels = InFlightPicture();
            bool disposing = name.EndsWith("-dispose"), refusedAfterDispose = false;
            var recorder = new System.Threading.Thread(() => Pinned(pixels, data =>
            {
                try
                {
                    for (int frames = 1;; frames++)
                    {
                        p.WriteImage(ImageInfo.Over(data, ImageInfo.Bgr8, InFlightWidth, InFlightHeight));
                        if (frames == InFlightFrames) written.Set();
                    }
                }
                catch (ObjectDisposedException)
                {
                    if (!disposing) throw;  // at the end of the process, a later call waits instead
                    refusedAfterDispose = true;
                }
            }));
            recorder.IsBackground = true;  // the process does not wait for it
            recorder.Start();
            written.WaitOne();
            if (disposing)
            {
                p.Dispose();
                recorder.Join();
                return refusedAfterDispose ? 0 : 4;
            }
            if (name.EndsWith("-exit")) Environment.Exit(3);
            if (name.EndsWith("-throw")) throw new InvalidOperationException("the host ends here, a call in flight");
            return 0;
        }
        if (name == "shared")
        {
            using (var p = new Processor(library))
            {
                int wrong = 0;
                var other = new System.Threading.Thread(() => { wrong += SharedConversions(p, 24); });
                other.Start();
                int mine = SharedConversions(p, 16);
                other.Join();
                return wrong + mine == 0 ? 0 : 1;
            }
        }
        if (name == "failed-construction")
        {
            // file: a library that is not the guarded one, or no file at all
            try
            {
                new Processor(file);
                return 1;
            }
            catch (ArgumentException) { }
            catch (DllNotFoundException) { }
            GC.Collect();
            GC.WaitForPendingFinalizers();
            return 0;  // and the exit finds nothing to release
        }
        Console.Error.WriteLine("unknown child case " + name);
        return 2;
    }

    static int Main(string[] args)
    {
        if (args.Length == 4 && args[0] == "child") return Child(args[1], args[2], args[3]);
        if (args.Length != 8)
        {
            Console.Error.WriteLine("usage: HostTest.exe LIBRARY LAYOUT QR_ASCII QR_TEXT FOLDER QR_DECODES PLAIN STUB");
            return 2;
        }
        LayoutMatchesC(args[1]);
        PlainLibraryNamed(args[6]);
        FailedConstructionsLeaveNothing(args[0], args[6], args[4]);
        ThreadsShareOneProcessor(args[0]);
        StubBoolsAndErrors(args[7]);
        BoolsMarshalledAsOneByte();
        TableMatchesSlots();
        FourCcPacksAsciiOnly();
        using (var p = new Processor(args[0]))
        {
            RefusedInputThrows(p);
            GrayOfBlueAndRed(p);  // the process and the processor live on
            if (args[5] == "1")
                QrCodeDecodes(p, args[2], args[3]);
            else
                Console.WriteLine("skipped QR: DetectQrCode cannot decode in this build: no QR reader that decodes was built in");
            MaskInRangeBounds(p, args[0]);
            PathsAndSizesRefused(p, args[4]);
            RecordsAndReadsBack(p, args[4]);
            StillImageRoundTrip(p, args[4]);
            WriterRefusalsArrive(p, args[4]);
            UndisposedRecordingCompleted(p, args[0], args[4]);
            ExitWithCallInFlight(p, args[0], args[4]);
        }
        if (failures != 0)
        {
            Console.Error.WriteLine(failures + " check(s) failed");
            return 1;
        }
        Console.WriteLine("C# host: every check passed");
        return 0;
    }
}
