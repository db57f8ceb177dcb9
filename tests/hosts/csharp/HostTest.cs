// The C# host file (hosts/csharp/Korvane64.cs) used as a C# program uses it,
// under Mono: its records against the C compiler's layout, gray values, a QR
// code, a refused input that throws while the process lives on, and a short
// recording read back.
// Arguments: guarded library, layout file (record_layout), QR code as
// qrencode's ASCII, its text, scratch folder, 1 when the library decodes QR.
using System;
using System.Collections.Generic;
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

    // C field name -> offset of each C# field: the same name in PascalCase; a
    // colour's three bytes R, G, B follow the C array's offset.
    static void LayoutMatchesC(string layoutFile)
    {
        var types = new Dictionary<string, Type> {
            { "ImageInfo", typeof(ImageInfo) }, { "VideoInfo", typeof(VideoInfo) },
            { "QrCodeResult", typeof(QrCodeResult) }, { "KorvaneError", typeof(KorvaneError) } };
        var matched = new HashSet<string>();
        foreach (string line in File.ReadAllLines(layoutFile))
        {
            string[] parts = line.Split(' ');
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
    }

    static void CheckOffset(Type type, string field, int expected)
    {
        int offset = Marshal.OffsetOf(type, field).ToInt32();
        Check(offset == expected, type.Name + "." + field + " at " + offset + ", C says " + expected);
    }

    static void GrayOfBlueAndRed(Processor p)
    {
        byte[] pixels = { 255, 0, 0, 0, 0, 255 };  // pure blue, pure red (blue, green, red order)
        GCHandle pin = GCHandle.Alloc(pixels, GCHandleType.Pinned);
        try
        {
            var image = ImageInfo.Over(pin.AddrOfPinnedObject(), ImageInfo.Bgr8, 2, 1);
            p.ToGray(ref image);
            byte[] gray = image.CopyPixels();
            Check(image.Type == ImageInfo.Gray8 && gray.Length == 2 && gray[0] == 29 && gray[1] == 76,
                  "gray of blue and red: " + string.Join(" ", gray));
        }
        finally { pin.Free(); }
    }

    static void RefusedInputThrows(Processor p)
    {
        var pixels = new byte[64];
        GCHandle pin = GCHandle.Alloc(pixels, GCHandleType.Pinned);
        try
        {
            var image = ImageInfo.Over(pin.AddrOfPinnedObject(), ImageInfo.Gray8, 8, 8);
            ImageInfo before = image;
            try
            {
                p.ToGray(ref image);
                Check(false, "ToGray of one channel did not throw");
            }
            catch (KorvaneException e)
            {
                Check(e.Kind == KorvaneErrorKind.OpenCv && e.Slot == Slot.ToGray && e.OpencvCode != 0,
                      "exception " + e.Kind + " " + e.Slot + " " + e.OpencvCode);
                Check(e.Message.Contains("Invalid number of channels") && !e.Message.StartsWith("OpenCV("),
                      "message: " + e.Message);
            }
            Check(image.Equals(before), "the refused ImageInfo changed");
        }
        finally { pin.Free(); }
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
        GCHandle pin = GCHandle.Alloc(pixels, GCHandleType.Pinned);
        try
        {
            var image = ImageInfo.Over(pin.AddrOfPinnedObject(), ImageInfo.Gray8, side, side);
            var result = new QrCodeResult();
            Check(p.DetectQrCode(ref image, ref result), "the QR code was not decoded");
            Check(result.DecodedText() == text, "QR text '" + result.DecodedText() + "'");
            Check(result.PointCount == 4, result.PointCount + " corners");
        }
        finally { pin.Free(); }
    }

    static void RecordsAndReadsBack(Processor p, string folder)
    {
        string path = Path.Combine(folder, "csharp.avi");
        var pixels = new byte[32 * 24 * 3];
        GCHandle pin = GCHandle.Alloc(pixels, GCHandleType.Pinned);
        try
        {
            Check(p.OpenWriter(path, "MJPG", 10, 32, 24, true), "writer not open");
            for (int i = 0; i < 5; i++)
            {
                for (int b = 0; b < pixels.Length; b++) pixels[b] = (byte)(i * 40);
                p.WriteImage(ImageInfo.Over(pin.AddrOfPinnedObject(), ImageInfo.Bgr8, 32, 24));
            }
            p.CloseWriter();
        }
        finally { pin.Free(); }
        Check(p.OpenVideo(path, 1), "video not open");
        VideoInfo info = p.GetVideoInfo();
        Check(info.FrameCount == 5 && info.Width == 32 && info.Height == 24,
              "video " + info.FrameCount + " frames " + info.Width + "x" + info.Height);
        var frame = new ImageInfo();
        int frames = 0;
        while (p.ReadFrame(ref frame)) frames++;
        Check(frames == 5, frames + " frames read");
    }

    static int Main(string[] args)
    {
        if (args.Length != 6)
        {
            Console.Error.WriteLine("usage: HostTest.exe LIBRARY LAYOUT QR_ASCII QR_TEXT FOLDER QR_DECODES");
            return 2;
        }
        LayoutMatchesC(args[1]);
        using (var p = new Processor(args[0]))
        {
            RefusedInputThrows(p);
            GrayOfBlueAndRed(p);  // the process and the processor live on
            if (args[5] == "1")
                QrCodeDecodes(p, args[2], args[3]);
            else
                Console.WriteLine("skipped QR: DetectQrCode cannot decode in this build: no QR reader that decodes was built in");
            RecordsAndReadsBack(p, args[4]);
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
