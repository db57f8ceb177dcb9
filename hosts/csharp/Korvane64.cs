// Korvane64 for C# hosts: copy this one file into a project.
//
// It loads the guarded table (libKorvane64Guarded.so / Korvane64Guarded.dll,
// next to the library libKorvane64), so that what OpenCV refuses comes back as
// a KorvaneException instead of a C++ exception, which would end the process.
// The records mirror korvane64.h byte for byte; the entries are C functions
// (cdecl) whose bool is one byte.
//
//   using (var p = new Korvane64.Processor("/path/to/libKorvane64Guarded.so")) {
//       var image = Korvane64.ImageInfo.Over(pixelsPointer, Korvane64.ImageInfo.Bgr8, width, height);
//       p.ToGray(ref image);    // image now describes the gray result, owned by p
//   }
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.InteropServices;
using System.Text;
using System.Threading;

namespace Korvane64
{
    /// <summary>An image in memory (32 bytes): in, the host's pixels; out, a result owned by the processor.</summary>
    [StructLayout(LayoutKind.Explicit, Size = 32)]
    public struct ImageInfo
    {
        [FieldOffset(0)] public int Type;        // OpenCV type: depth + 8 * (channels - 1)
        [FieldOffset(4)] public int Depth;       // 0 8U, 1 8S, 2 16U, 3 16S, 4 32S, 5 32F, 6 64F, 7 16F
        [FieldOffset(8)] public int Channels;
        [FieldOffset(12)] public int Width;
        [FieldOffset(16)] public int Height;
        [FieldOffset(20)] public byte Continuous; // non-zero: rows packed without gaps
        [FieldOffset(24)] public IntPtr Data;     // first byte of the first row

        public const int Gray8 = 0;   // CV_8UC1
        public const int Bgr8 = 16;   // CV_8UC3
        public const int Bgra8 = 24;  // CV_8UC4

        /// <summary>Describes packed rows at data, as the library reads them.</summary>
        public static ImageInfo Over(IntPtr data, int type, int width, int height)
        {
            var info = new ImageInfo();
            info.Type = type;
            info.Depth = type & 7;
            info.Channels = (type >> 3) + 1;
            info.Width = width;
            info.Height = height;
            info.Continuous = 1;
            info.Data = data;
            return info;
        }

        /// <summary>Bytes of one element (all channels).</summary>
        public int ElementSize
        {
            get
            {
                int[] depthSizes = { 1, 1, 2, 2, 4, 4, 8, 2 };
                return depthSizes[Type & 7] * ((Type >> 3) + 1);
            }
        }

        /// <summary>A copy of the described pixels (packed rows).</summary>
        public byte[] CopyPixels()
        {
            var bytes = new byte[(long)Width * Height * ElementSize];
            if (bytes.Length > 0) Marshal.Copy(Data, bytes, 0, bytes.Length);
            return bytes;
        }
    }

    /// <summary>Properties of the open video source (24 bytes).</summary>
    [StructLayout(LayoutKind.Explicit, Size = 24)]
    public struct VideoInfo
    {
        [FieldOffset(0)] public int Width;
        [FieldOffset(4)] public int Height;
        [FieldOffset(8)] public int FrameCount;
        [FieldOffset(16)] public double Fps;
    }

    /// <summary>QR result (out) and drawing options (in), 72 bytes. Colours are red, green, blue.</summary>
    [StructLayout(LayoutKind.Explicit, Size = 72)]
    public struct QrCodeResult
    {
        [FieldOffset(0)] public int TextLength;
        [FieldOffset(8)] public IntPtr Text;       // TextLength bytes, no terminating zero
        [FieldOffset(16)] public int PointCount;
        [FieldOffset(24)] public IntPtr PointsX;   // PointCount int32 columns
        [FieldOffset(32)] public IntPtr PointsY;   // PointCount int32 rows
        [FieldOffset(40)] public byte DrawOutline;
        [FieldOffset(44)] public int OutlineThickness;
        [FieldOffset(48)] public byte DrawText;
        [FieldOffset(56)] public double TextScale;
        [FieldOffset(64)] public byte OutlineColorR;
        [FieldOffset(65)] public byte OutlineColorG;
        [FieldOffset(66)] public byte OutlineColorB;
        [FieldOffset(67)] public byte TextColorR;
        [FieldOffset(68)] public byte TextColorG;
        [FieldOffset(69)] public byte TextColorB;

        /// <summary>The decoded text (UTF-8), read from the processor's buffer.</summary>
        public string DecodedText()
        {
            if (Text == IntPtr.Zero || TextLength <= 0) return "";
            var bytes = new byte[TextLength];
            Marshal.Copy(Text, bytes, 0, TextLength);
            return Encoding.UTF8.GetString(bytes);
        }
    }

    /// <summary>The last error of a guarded processor (40 bytes).</summary>
    [StructLayout(LayoutKind.Explicit, Size = 40)]
    public struct KorvaneError
    {
        [FieldOffset(0)] public int Kind;         // KorvaneErrorKind
        [FieldOffset(4)] public int Slot;         // table slot of the entry, -1 with none
        [FieldOffset(8)] public int OpencvCode;   // cv::Exception::code for OpenCV errors
        [FieldOffset(12)] public int Line;        // line in OpenCV's source, 0 when unknown
        [FieldOffset(16)] public IntPtr Message;  // the reason alone; NUL-terminated, owned by the processor
        [FieldOffset(24)] public IntPtr Function; // the OpenCV function that raised, "" when unknown
        [FieldOffset(32)] public IntPtr File;     // OpenCV's source file, "" when unknown
    }

    public enum KorvaneErrorKind { None = 0, OpenCv = 1, OutOfMemory = 2, Std = 3, Unknown = 4, Refused = 5 }

    /// <summary>Table positions (korvane64.h's KorvaneSlot).</summary>
    public enum Slot
    {
        Processor = 0, Release, OpenVideo, OpenCamera, CloseCapture, GetVideoInfo, ReadFrame, OpenWriter,
        CloseWriter, WriteFrame, WriteImage, SetPositionMsec, SetPositionFrame, SetFps, FlipVertical,
        FlipHorizontal, Invert, Dilate, Erode, ToGray, ThresholdOtsu, ThresholdFixed, LabelComponents,
        MaskInRange, DetectQrCode, Count
    }

    /// <summary>The 24 entry types: C calling convention, processor first, bool as one byte.</summary>
    public static class Entries
    {
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate void ReleaseFn(IntPtr processor);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.I1)]
        public delegate bool OpenVideoFn(IntPtr processor, byte[] name, int attempts);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.I1)]
        public delegate bool OpenCameraFn(IntPtr processor, int index, int attempts);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate void CloseCaptureFn(IntPtr processor);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate void GetVideoInfoFn(IntPtr processor, ref VideoInfo info);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.I1)]
        public delegate bool ReadFrameFn(IntPtr processor, ref ImageInfo info);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.I1)]
        public delegate bool OpenWriterFn(IntPtr processor, byte[] path, int fourcc, double fps, int width,
                                          int height, [MarshalAs(UnmanagedType.U1)] bool isColor);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate void CloseWriterFn(IntPtr processor);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate void WriteFrameFn(IntPtr processor);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate void WriteImageFn(IntPtr processor, ref ImageInfo image);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.I1)]
        public delegate bool SetPositionMsecFn(IntPtr processor, double msec);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.I1)]
        public delegate bool SetPositionFrameFn(IntPtr processor, int frameIndex);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.I1)]
        public delegate bool SetFpsFn(IntPtr processor, double fps);
        /// <summary>FlipVertical, FlipHorizontal, Invert, Dilate, Erode, ToGray, ThresholdOtsu, LabelComponents.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate void ImageOpFn(IntPtr processor, ref ImageInfo image);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate void ThresholdFixedFn(IntPtr processor, ref ImageInfo image, int level);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate void MaskInRangeFn(IntPtr processor, ref ImageInfo image, byte[] lower, byte[] upper);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.I1)]
        public delegate bool DetectQrCodeFn(IntPtr processor, ref ImageInfo image, ref QrCodeResult result);

        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate int CreateInstanceFn([In, Out] IntPtr[] table, int count);
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate int TakeLastErrorFn(IntPtr processor, out KorvaneError error);
    }

    /// <summary>The table that CreateGuardedInstance fills, slot by slot: the
    /// processor, then the 24 entries in Slot order.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct Table
    {
        public IntPtr Processor;
        public Entries.ReleaseFn Release;
        public Entries.OpenVideoFn OpenVideo;
        public Entries.OpenCameraFn OpenCamera;
        public Entries.CloseCaptureFn CloseCapture;
        public Entries.GetVideoInfoFn GetVideoInfo;
        public Entries.ReadFrameFn ReadFrame;
        public Entries.OpenWriterFn OpenWriter;
        public Entries.CloseWriterFn CloseWriter;
        public Entries.WriteFrameFn WriteFrame;
        public Entries.WriteImageFn WriteImage;
        public Entries.SetPositionMsecFn SetPositionMsec;
        public Entries.SetPositionFrameFn SetPositionFrame;
        public Entries.SetFpsFn SetFps;
        public Entries.ImageOpFn FlipVertical;
        public Entries.ImageOpFn FlipHorizontal;
        public Entries.ImageOpFn Invert;
        public Entries.ImageOpFn Dilate;
        public Entries.ImageOpFn Erode;
        public Entries.ImageOpFn ToGray;
        public Entries.ImageOpFn ThresholdOtsu;
        public Entries.ThresholdFixedFn ThresholdFixed;
        public Entries.ImageOpFn LabelComponents;
        public Entries.MaskInRangeFn MaskInRange;
        public Entries.DetectQrCodeFn DetectQrCode;
    }

    /// <summary>What the guarded table caught or refused. Message is the reason
    /// alone; where OpenCV raised it, Function, File and Line tell where. Kind
    /// Refused: the guarded table stopped the call before it reached the
    /// library, and the records and pixels are untouched.</summary>
    public class KorvaneException : Exception
    {
        public KorvaneException(KorvaneErrorKind kind, Slot slot, int openCvCode, string message, string function,
                                string file, int line)
            : base(message)
        {
            Kind = kind;
            Slot = slot;
            OpenCvCode = openCvCode;
            Function = function;
            File = file;
            Line = line;
        }
        public KorvaneErrorKind Kind { get; private set; }
        /// <summary>The table slot of the entry called.</summary>
        public Slot Slot { get; private set; }
        /// <summary>cv::Exception::code for OpenCV errors, else 0.</summary>
        public int OpenCvCode { get; private set; }
        /// <summary>The OpenCV function that raised, "" when unknown.</summary>
        public string Function { get; private set; }
        /// <summary>OpenCV's source file that raised, "" when unknown.</summary>
        public string File { get; private set; }
        /// <summary>The line in that file, 0 when unknown.</summary>
        public int Line { get; private set; }
    }

    /// <summary>The guarded library, loaded once per path by the platform's loader.</summary>
    public sealed class Library
    {
        public readonly Entries.CreateInstanceFn CreateGuardedInstance;
        public readonly Entries.TakeLastErrorFn TakeLastError;

        /// <summary>The guarded library's file name on this platform.</summary>
        public static string GuardedFileName
        {
            get { return Native.Windows ? "Korvane64Guarded.dll" : "libKorvane64Guarded.so"; }
        }

        /// <summary>Loads the guarded library at path. A library without the guarded
        /// entry, such as the plain libKorvane64, is refused with an ArgumentException
        /// that names the file to load instead.</summary>
        public Library(string path)
        {
            IntPtr handle = Native.Open(path);
            IntPtr create = Native.Symbol(handle, "CreateGuardedInstance");
            IntPtr takeLastError = Native.Symbol(handle, "TakeLastError");
            if (create == IntPtr.Zero || takeLastError == IntPtr.Zero)
            {
                string what = Native.Symbol(handle, "CreateInstance") != IntPtr.Zero
                    ? " is the plain Korvane64 library, whose C++ exceptions would end this process"
                    : " is not the guarded Korvane64 library: it has no CreateGuardedInstance and TakeLastError";
                Native.Close(handle);
                throw new ArgumentException(path + what + "; load " + GuardedFileName + " instead");
            }
            CreateGuardedInstance = (Entries.CreateInstanceFn)Marshal.GetDelegateForFunctionPointer(
                create, typeof(Entries.CreateInstanceFn));
            TakeLastError = (Entries.TakeLastErrorFn)Marshal.GetDelegateForFunctionPointer(
                takeLastError, typeof(Entries.TakeLastErrorFn));
        }

        // Mono has no NativeLibrary: dlopen on Linux, LoadLibrary on Windows.
        static class Native
        {
            [DllImport("libdl.so.2")] static extern IntPtr dlopen(string file, int mode);
            [DllImport("libdl.so.2")] static extern IntPtr dlsym(IntPtr handle, string name);
            [DllImport("libdl.so.2")] static extern IntPtr dlerror();
            [DllImport("libdl.so.2")] static extern int dlclose(IntPtr handle);
            [DllImport("kernel32", SetLastError = true, CharSet = CharSet.Unicode)]
            static extern IntPtr LoadLibraryW(string file);
            [DllImport("kernel32", CharSet = CharSet.Ansi)]
            static extern IntPtr GetProcAddress(IntPtr module, string name);
            [DllImport("kernel32")]
            static extern bool FreeLibrary(IntPtr module);

            const int RtldNow = 2;
            public static bool Windows { get { return Path.DirectorySeparatorChar == '\\'; } }

            public static IntPtr Open(string path)
            {
                IntPtr handle = Windows ? LoadLibraryW(path) : dlopen(path, RtldNow);
                if (handle == IntPtr.Zero)
                {
                    string reason = Windows ? "error " + Marshal.GetLastWin32Error() : Marshal.PtrToStringAnsi(dlerror());
                    throw new DllNotFoundException("cannot load " + path + ": " + reason);
                }
                return handle;
            }

            // The symbol's address, or zero when the library has none of that name.
            public static IntPtr Symbol(IntPtr handle, string name)
            {
                return Windows ? GetProcAddress(handle, name) : dlsym(handle, name);
            }

            // Unloads a library that was refused.
            public static void Close(IntPtr handle)
            {
                if (Windows) FreeLibrary(handle); else dlclose(handle);
            }
        }
    }

    /// <summary>One processor over the guarded table. Every call that OpenCV
    /// refuses throws KorvaneException; the processor stays usable. Arguments
    /// that the library would misread (short or null bounds, paths with NUL,
    /// negative frame sizes, codec codes that are not four ASCII characters)
    /// throw ArgumentException before the call. Calls from several threads
    /// take turns. Dispose releases it, after a call still running on another
    /// thread has returned; later calls throw ObjectDisposedException. A processor that is never disposed is released
    /// by its finalizer, or at the latest when the process exits or an
    /// unhandled exception ends it, so that an open recording is still completed.</summary>
    public sealed class Processor : IDisposable
    {
        readonly Library library;
        readonly NativeProcessor native = NativeProcessor.None;
        readonly Table table;

        public Processor(string guardedLibraryPath) : this(new Library(guardedLibraryPath)) { }

        public Processor(Library library)
        {
            if (library == null) throw new ArgumentNullException("library");
            this.library = library;
            var slots = new IntPtr[(int)Slot.Count];
            if (library.CreateGuardedInstance(slots, slots.Length) != (int)Slot.Count)
                throw new InvalidOperationException("CreateGuardedInstance failed");
            GCHandle pin = GCHandle.Alloc(slots, GCHandleType.Pinned);
            try { table = (Table)Marshal.PtrToStructure(pin.AddrOfPinnedObject(), typeof(Table)); }
            finally { pin.Free(); }
            // Last: only a processor with its entries is ever released.
            native = new NativeProcessor(table.Processor, table.Release);
        }

        // Runs one entry on the processor, which is not released while it runs,
        // then throws what the guarded entry caught, once the call has left.
        T Call<T>(Func<IntPtr, T> entry)
        {
            IntPtr processor = native.Enter();
            T result;
            KorvaneException error;
            try
            {
                result = entry(processor);
                error = TakeError(processor);
            }
            finally { native.Leave(); }
            if (error != null) throw error;
            return result;
        }

        void Call(Action<IntPtr> entry)
        {
            Call(processor => { entry(processor); return 0; });
        }

        // Runs an image operation on a copy: the caller's ImageInfo changes only
        // when it succeeds. The steps of Call, without allocating a closure on
        // the most frequent calls.
        ImageInfo Image(Entries.ImageOpFn entry, ImageInfo image)
        {
            IntPtr processor = native.Enter();
            KorvaneException error;
            try
            {
                entry(processor, ref image);
                error = TakeError(processor);
            }
            finally { native.Leave(); }
            if (error != null) throw error;
            return image;
        }

        // What the guarded entry caught on the call just made, null when nothing.
        KorvaneException TakeError(IntPtr processor)
        {
            KorvaneError error;
            if (library.TakeLastError(processor, out error) == 0) return null;
            return new KorvaneException((KorvaneErrorKind)error.Kind, (Slot)error.Slot, error.OpencvCode,
                                        Text(error.Message), Text(error.Function), Text(error.File), error.Line);
        }

        // A text of the error record: UTF-8 (OpenCV's messages may quote paths), never null.
        static string Text(IntPtr text)
        {
            if (text == IntPtr.Zero) return "";
            int length = 0;
            while (Marshal.ReadByte(text, length) != 0) length++;
            var bytes = new byte[length];
            Marshal.Copy(text, bytes, 0, length);
            return Encoding.UTF8.GetString(bytes);
        }

        // The library reads a path up to its first NUL: one inside would cut it short.
        static byte[] Utf8Z(string text, string parameter)
        {
            if (text == null) throw new ArgumentNullException(parameter);
            if (text.IndexOf('\0') >= 0)
                throw new ArgumentException("the " + parameter + " contains a NUL character", parameter);
            return Encoding.UTF8.GetBytes(text + "\0");
        }

        public bool OpenVideo(string name, int attempts = 1)
        {
            byte[] utf8 = Utf8Z(name, "name");
            return Call(p => table.OpenVideo(p, utf8, attempts));
        }
        public bool OpenCamera(int index, int attempts = 1) { return Call(p => table.OpenCamera(p, index, attempts)); }
        public void CloseCapture() { Call(p => table.CloseCapture(p)); }
        public VideoInfo GetVideoInfo()
        {
            var info = new VideoInfo();
            Call(p => table.GetVideoInfo(p, ref info));
            return info;
        }
        public bool ReadFrame(ref ImageInfo frame)
        {
            ImageInfo read = frame;
            bool r = Call(p => table.ReadFrame(p, ref read));
            frame = read;
            return r;
        }
        public bool OpenWriter(string path, string fourcc, double fps, int width, int height, bool isColor = true)
        {
            if (width < 0) throw new ArgumentOutOfRangeException("width", width, "a frame width cannot be negative");
            if (height < 0) throw new ArgumentOutOfRangeException("height", height, "a frame height cannot be negative");
            byte[] utf8 = Utf8Z(path, "path");
            int code = FourCc(fourcc);
            return Call(p => table.OpenWriter(p, utf8, code, fps, width, height, isColor));
        }
        public void CloseWriter() { Call(p => table.CloseWriter(p)); }
        public void WriteFrame() { Call(p => table.WriteFrame(p)); }
        public void WriteImage(ImageInfo image) { Call(p => table.WriteImage(p, ref image)); }
        public bool SetPositionMsec(double msec) { return Call(p => table.SetPositionMsec(p, msec)); }
        public bool SetPositionFrame(int frameIndex) { return Call(p => table.SetPositionFrame(p, frameIndex)); }
        public bool SetFps(double fps) { return Call(p => table.SetFps(p, fps)); }
        public void FlipVertical(ref ImageInfo image) { image = Image(table.FlipVertical, image); }
        public void FlipHorizontal(ref ImageInfo image) { image = Image(table.FlipHorizontal, image); }
        public void Invert(ref ImageInfo image) { image = Image(table.Invert, image); }
        public void Dilate(ref ImageInfo image) { image = Image(table.Dilate, image); }
        public void Erode(ref ImageInfo image) { image = Image(table.Erode, image); }
        public void ToGray(ref ImageInfo image) { image = Image(table.ToGray, image); }
        public void ThresholdOtsu(ref ImageInfo image) { image = Image(table.ThresholdOtsu, image); }
        public void ThresholdFixed(ref ImageInfo image, int level)
        {
            ImageInfo result = image;
            Call(p => table.ThresholdFixed(p, ref result, level));
            image = result;
        }
        public void LabelComponents(ref ImageInfo image) { image = Image(table.LabelComponents, image); }
        /// <summary>Bounds: 1 byte for one channel, 3 (red, green, blue) for three or four;
        /// the library reads that many bytes of each, so other lengths are refused.</summary>
        public void MaskInRange(ref ImageInfo image, byte[] lower, byte[] upper)
        {
            if (lower == null) throw new ArgumentNullException("lower");
            if (upper == null) throw new ArgumentNullException("upper");
            int bytes = BoundBytes(image.Channels);
            if (bytes != 0 && (lower.Length != bytes || upper.Length != bytes))
                throw new ArgumentException("MaskInRange on " + image.Channels + " channel(s) takes bounds of " + bytes +
                                            " byte(s), got " + lower.Length + " and " + upper.Length);
            ImageInfo result = image;
            Call(p => table.MaskInRange(p, ref result, lower, upper));
            image = result;
        }

        // Bound bytes the library reads for an image of that many channels; 0: it reads none.
        static int BoundBytes(int channels)
        {
            if (channels == 1) return 1;
            return channels == 3 || channels == 4 ? 3 : 0;
        }
        public bool DetectQrCode(ref ImageInfo image, ref QrCodeResult result)
        {
            ImageInfo annotated = image;
            QrCodeResult qr = result;
            bool r = Call(p => table.DetectQrCode(p, ref annotated, ref qr));
            image = annotated;
            result = qr;
            return r;
        }

        /// <summary>A four-character codec code ("MJPG") packed as OpenCV packs it,
        /// one byte a character: each must be ASCII.</summary>
        public static int FourCc(string code)
        {
            if (code == null || code.Length != 4) throw new ArgumentException("fourcc needs four characters", "code");
            foreach (char c in code)
                if (c > 0x7F)
                    throw new ArgumentException("fourcc takes ASCII characters, not U+" + ((int)c).ToString("X4"), "code");
            return code[0] | code[1] << 8 | code[2] << 16 | code[3] << 24;
        }

        /// <summary>Releases the processor (completing an open recording) once a
        /// call running on another thread has returned; every result is invalid afterwards.</summary>
        public void Dispose()
        {
            native.Release();
            GC.SuppressFinalize(this);
        }

        // Also runs for a constructor that threw, before or after native was set.
        ~Processor()
        {
            if (native != null) native.Release();
        }
    }

    // A library processor and its release entry, kept apart from the Processor
    // that calls it: the Processor may be collected and finalized, while the
    // list of those not yet released lets the runtime's exit release the rest.
    // Neither Mono after an unhandled exception nor .NET at any exit runs the
    // finalizers; both raise UnhandledException or ProcessExit first, while
    // other threads still run: a release waits for the calls in flight.
    sealed class NativeProcessor
    {
        public static readonly NativeProcessor None = new NativeProcessor();
        static readonly HashSet<NativeProcessor> live = new HashSet<NativeProcessor>();
        // The thread that releases all at the end of the process, null before.
        static Thread exiting;
        IntPtr pointer;
        // Held for the length of each call and of the release: calls from
        // several threads take turns, and a release waits for the call in flight.
        readonly object turn = new object();
        volatile bool releasing;  // no call starts once a release waits
        readonly Entries.ReleaseFn release;

        static NativeProcessor()
        {
            AppDomain.CurrentDomain.ProcessExit += delegate { ReleaseAll(); };
            AppDomain.CurrentDomain.UnhandledException += delegate { ReleaseAll(); };
        }

        NativeProcessor() { }

        public NativeProcessor(IntPtr pointer, Entries.ReleaseFn release)
        {
            this.pointer = pointer;
            this.release = release;
            lock (live) live.Add(this);
        }

        // The processor for one call, this thread's turn until Leave. After
        // the release at the end of the process, a call from another thread
        // waits there for the process to end: it must not use the processor,
        // and an exception would end the process with another code.
        public IntPtr Enter()
        {
            if (!releasing)
            {
                Monitor.Enter(turn);
                if (pointer != IntPtr.Zero && !releasing) return pointer;
                Monitor.Exit(turn);
            }
            Thread end;
            lock (live) end = exiting;
            if (end != null && end != Thread.CurrentThread) Thread.Sleep(Timeout.Infinite);
            throw new ObjectDisposedException("Processor");
        }

        public void Leave() { Monitor.Exit(turn); }

        // Waits for the call in flight, then releases, once; a second Release
        // meanwhile waits until the first is done.
        public void Release()
        {
            releasing = true;
            lock (turn)
            {
                if (pointer != IntPtr.Zero) release(pointer);
                pointer = IntPtr.Zero;
            }
            lock (live) live.Remove(this);
        }

        static void ReleaseAll()
        {
            NativeProcessor[] all;
            lock (live)
            {
                if (exiting == null) exiting = Thread.CurrentThread;
                all = new NativeProcessor[live.Count];
                live.CopyTo(all);
            }
            foreach (NativeProcessor native in all) native.Release();
        }
    }
}
