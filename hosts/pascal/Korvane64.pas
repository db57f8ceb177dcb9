{ Korvane64 for Free Pascal and Delphi hosts: add this one unit to a project.

  It loads the guarded table (libKorvane64Guarded.so / Korvane64Guarded.dll,
  next to the library libKorvane64) by file name at run time, so that what
  OpenCV refuses comes back as an EKorvane exception instead of a C++
  exception, which would end the process. The records mirror korvane64.h byte
  for byte; the entries are C functions (cdecl) whose bool is one byte.

    Lib := TKorvaneLibrary.Create('/path/to/libKorvane64Guarded.so');
    P := TKorvaneProcessor.Create(Lib);
    Image := ImageOver(@Pixels[0], KORVANE_BGR8, Width, Height);
    P.ToGray(Image);   // Image now describes the gray result, owned by P
    P.Free; Lib.Free;                                                       }
unit Korvane64;

{$IFDEF FPC}
  {$mode delphi}
  {$PACKRECORDS C}
{$ELSE}
  {$ALIGN 8}
{$ENDIF}

interface

uses
  SysUtils, Classes, Math, SyncObjs{$IFDEF FPC}, dynlibs{$ELSE}, Windows{$ENDIF};

const
  KORVANE_SLOT_COUNT = 25;
  KORVANE_GRAY8 = 0;  { CV_8UC1 }
  KORVANE_BGR8 = 16;  { CV_8UC3 }
  KORVANE_BGRA8 = 24; { CV_8UC4 }

  { Error kinds (KorvaneErrorKind). }
  KORVANE_ERROR_NONE = 0;
  KORVANE_ERROR_OPENCV = 1;
  KORVANE_ERROR_OUT_OF_MEMORY = 2;
  KORVANE_ERROR_STD = 3;
  KORVANE_ERROR_UNKNOWN = 4;
  KORVANE_ERROR_REFUSED = 5;

  { Table slots (KorvaneSlot): the positions in TKorvaneTable and EKorvane.Slot. }
  KORVANE_SLOT_PROCESSOR = 0;
  KORVANE_SLOT_RELEASE = 1;
  KORVANE_SLOT_OPEN_VIDEO = 2;
  KORVANE_SLOT_OPEN_CAMERA = 3;
  KORVANE_SLOT_CLOSE_CAPTURE = 4;
  KORVANE_SLOT_GET_VIDEO_INFO = 5;
  KORVANE_SLOT_READ_FRAME = 6;
  KORVANE_SLOT_OPEN_WRITER = 7;
  KORVANE_SLOT_CLOSE_WRITER = 8;
  KORVANE_SLOT_WRITE_FRAME = 9;
  KORVANE_SLOT_WRITE_IMAGE = 10;
  KORVANE_SLOT_SET_POSITION_MSEC = 11;
  KORVANE_SLOT_SET_POSITION_FRAME = 12;
  KORVANE_SLOT_SET_FPS = 13;
  KORVANE_SLOT_FLIP_VERTICAL = 14;
  KORVANE_SLOT_FLIP_HORIZONTAL = 15;
  KORVANE_SLOT_INVERT = 16;
  KORVANE_SLOT_DILATE = 17;
  KORVANE_SLOT_ERODE = 18;
  KORVANE_SLOT_TO_GRAY = 19;
  KORVANE_SLOT_THRESHOLD_OTSU = 20;
  KORVANE_SLOT_THRESHOLD_FIXED = 21;
  KORVANE_SLOT_LABEL_COMPONENTS = 22;
  KORVANE_SLOT_MASK_IN_RANGE = 23;
  KORVANE_SLOT_DETECT_QR_CODE = 24;

  { The guarded library's file name on this platform. }
  KORVANE_GUARDED_FILE_NAME = {$IFDEF WINDOWS}'Korvane64Guarded.dll'{$ELSE}'libKorvane64Guarded.so'{$ENDIF};

type
  PInt32 = ^Int32;

  { An image in memory (32 bytes): in, the host's pixels; out, a result owned by the processor. }
  TImageInfo = record
    &type: Int32;      { OpenCV type: depth + 8 * (channels - 1) }
    depth: Int32;      { 0 8U, 1 8S, 2 16U, 3 16S, 4 32S, 5 32F, 6 64F, 7 16F }
    channels: Int32;
    width: Int32;
    height: Int32;
    continuous: Byte;  { non-zero: rows packed without gaps }
    reserved: array[0..2] of Byte;
    data: Pointer;     { first byte of the first row }
  end;
  PImageInfo = ^TImageInfo;

  { Properties of the open video source (24 bytes). }
  TVideoInfo = record
    width: Int32;
    height: Int32;
    frameCount: Int32;
    reserved: array[0..3] of Byte;
    fps: Double;
  end;
  PVideoInfo = ^TVideoInfo;

  { QR result (out) and drawing options (in), 72 bytes. Colours are red, green, blue. }
  TQrCodeResult = record
    textLength: Int32;
    reserved0: array[0..3] of Byte;
    text: PAnsiChar;   { textLength bytes, no terminating zero }
    pointCount: Int32;
    reserved1: array[0..3] of Byte;
    pointsX: PInt32;
    pointsY: PInt32;
    drawOutline: Byte;
    reserved2: array[0..2] of Byte;
    outlineThickness: Int32;
    drawText: Byte;
    reserved3: array[0..6] of Byte;
    textScale: Double;
    outlineColor: array[0..2] of Byte;
    textColor: array[0..2] of Byte;
    reserved4: array[0..1] of Byte;
  end;
  PQrCodeResult = ^TQrCodeResult;

  { The last error of a guarded processor (40 bytes). }
  TKorvaneError = record
    kind: Int32;
    slot: Int32;          { table slot of the entry, -1 with none }
    opencvCode: Int32;    { cv::Exception::code for OpenCV errors }
    line: Int32;          { line in OpenCV's source, 0 when unknown }
    message: PAnsiChar;   { the reason alone; owned by the processor }
    &function: PAnsiChar; { the OpenCV function that raised, '' when unknown }
    &file: PAnsiChar;     { OpenCV's source file, '' when unknown }
  end;
  PKorvaneError = ^TKorvaneError;

  { The 24 entry types: C calling convention, processor first, bool as one byte. }
  TReleaseFn = procedure(Processor: Pointer); cdecl;
  TOpenVideoFn = function(Processor: Pointer; Name: PAnsiChar; Attempts: Int32): Boolean; cdecl;
  TOpenCameraFn = function(Processor: Pointer; Index, Attempts: Int32): Boolean; cdecl;
  TCloseCaptureFn = procedure(Processor: Pointer); cdecl;
  TGetVideoInfoFn = procedure(Processor: Pointer; Info: PVideoInfo); cdecl;
  TReadFrameFn = function(Processor: Pointer; Info: PImageInfo): Boolean; cdecl;
  TOpenWriterFn = function(Processor: Pointer; Path: PAnsiChar; FourCc: Int32; Fps: Double;
    Width, Height: Int32; IsColor: Boolean): Boolean; cdecl;
  TCloseWriterFn = procedure(Processor: Pointer); cdecl;
  TWriteFrameFn = procedure(Processor: Pointer); cdecl;
  TWriteImageFn = procedure(Processor: Pointer; Image: PImageInfo); cdecl;
  TSetPositionMsecFn = function(Processor: Pointer; Msec: Double): Boolean; cdecl;
  TSetPositionFrameFn = function(Processor: Pointer; FrameIndex: Int32): Boolean; cdecl;
  TSetFpsFn = function(Processor: Pointer; Fps: Double): Boolean; cdecl;
  { FlipVertical, FlipHorizontal, Invert, Dilate, Erode, ToGray, ThresholdOtsu, LabelComponents }
  TImageOpFn = procedure(Processor: Pointer; Image: PImageInfo); cdecl;
  TThresholdFixedFn = procedure(Processor: Pointer; Image: PImageInfo; Level: Int32); cdecl;
  TMaskInRangeFn = procedure(Processor: Pointer; Image: PImageInfo; Lower, Upper: PByte); cdecl;
  TDetectQrCodeFn = function(Processor: Pointer; Image: PImageInfo; Result: PQrCodeResult): Boolean; cdecl;

  TCreateInstanceFn = function(Table: Pointer; Count: Int32): Int32; cdecl;
  TTakeLastErrorFn = function(Processor: Pointer; Error: PKorvaneError): Int32; cdecl;

  { The table as a record: the same 25 slots that CreateGuardedInstance fills. }
  TKorvaneTable = record
    processor: Pointer;
    Release: TReleaseFn;
    OpenVideo: TOpenVideoFn;
    OpenCamera: TOpenCameraFn;
    CloseCapture: TCloseCaptureFn;
    GetVideoInfo: TGetVideoInfoFn;
    ReadFrame: TReadFrameFn;
    OpenWriter: TOpenWriterFn;
    CloseWriter: TCloseWriterFn;
    WriteFrame: TWriteFrameFn;
    WriteImage: TWriteImageFn;
    SetPositionMsec: TSetPositionMsecFn;
    SetPositionFrame: TSetPositionFrameFn;
    SetFps: TSetFpsFn;
    FlipVertical: TImageOpFn;
    FlipHorizontal: TImageOpFn;
    Invert: TImageOpFn;
    Dilate: TImageOpFn;
    Erode: TImageOpFn;
    ToGray: TImageOpFn;
    ThresholdOtsu: TImageOpFn;
    ThresholdFixed: TThresholdFixedFn;
    LabelComponents: TImageOpFn;
    MaskInRange: TMaskInRangeFn;
    DetectQrCode: TDetectQrCodeFn;
  end;

  { What the guarded table caught or refused. Message is the reason alone;
    where OpenCV raised it, FunctionName, FileName and Line tell where. Kind
    KORVANE_ERROR_REFUSED: the guarded table stopped the call before it reached
    the library, and the records and pixels are untouched. }
  EKorvane = class(Exception)
  public
    Kind: Int32;
    Slot: Int32;            { table slot of the entry called }
    OpenCvCode: Int32;      { cv::Exception::code for OpenCV errors, else 0 }
    FunctionName: string;   { the OpenCV function that raised, '' when unknown }
    FileName: string;       { OpenCV's source file that raised, '' when unknown }
    Line: Int32;            { the line in that file, 0 when unknown }
  end;

  { The guarded library, loaded by file name. Free it after its processors:
    freeing it releases those still open (completing their recordings), and
    their later calls raise EInvalidOperation. A library without the guarded
    entries, such as the plain libKorvane64, is refused with an
    EArgumentException that names the file to load instead. }
  TKorvaneLibrary = class
  private
    FHandle: {$IFDEF FPC}TLibHandle{$ELSE}HMODULE{$ENDIF};
  public
    CreateGuardedInstance: TCreateInstanceFn;
    TakeLastError: TTakeLastErrorFn;
    constructor Create(const Path: string);
    destructor Destroy; override;
  end;

  { One processor over the guarded table. Every call that OpenCV refuses
    raises EKorvane; the processor stays usable. Arguments that the library
    would misread (bounds of the wrong length, paths with #0, negative frame
    sizes, codec codes that are not four ASCII characters) raise
    EArgumentException before the call. Destroy releases it; a processor never
    freed is released when the program ends, even by an unhandled exception,
    so that an open recording is still completed. Calls from several threads
    take turns; a release waits for a call still running on another thread. In a child made by fork the
    processor is the parent's: its calls raise EInvalidOperation, and neither
    its Free nor the child's end releases it (that would finish the parent's
    recording through the shared file). }
  TKorvaneProcessor = class
  private
    FLibrary: TKorvaneLibrary;
    FTable: TKorvaneTable;
    FOwner: Cardinal;         { the process that created it }
    FTurn: TCriticalSection;  { held for the length of each call and of the release }
    FReleasing: Boolean;      { no call starts once a release waits }
    procedure Enter;
    procedure Leave;
    procedure ReleaseProcessor;
  public
    constructor Create(ALibrary: TKorvaneLibrary);
    destructor Destroy; override;
    function OpenVideo(const Name: string; Attempts: Int32 = 1): Boolean;
    function OpenCamera(Index: Int32; Attempts: Int32 = 1): Boolean;
    procedure CloseCapture;
    function GetVideoInfo: TVideoInfo;
    function ReadFrame(var Frame: TImageInfo): Boolean;
    function OpenWriter(const Path: string; const FourCc: string; Fps: Double; Width, Height: Int32;
      IsColor: Boolean = True): Boolean;
    procedure CloseWriter;
    procedure WriteFrame;
    procedure WriteImage(const Image: TImageInfo);
    function SetPositionMsec(Msec: Double): Boolean;
    function SetPositionFrame(FrameIndex: Int32): Boolean;
    function SetFps(Fps: Double): Boolean;
    procedure FlipVertical(var Image: TImageInfo);
    procedure FlipHorizontal(var Image: TImageInfo);
    procedure Invert(var Image: TImageInfo);
    procedure Dilate(var Image: TImageInfo);
    procedure Erode(var Image: TImageInfo);
    procedure ToGray(var Image: TImageInfo);
    procedure ThresholdOtsu(var Image: TImageInfo);
    procedure ThresholdFixed(var Image: TImageInfo; Level: Int32);
    procedure LabelComponents(var Image: TImageInfo);
    { Bounds: 1 byte for one channel, 3 (red, green, blue) for three or four;
      the library reads that many bytes of each, so other lengths are refused. }
    procedure MaskInRange(var Image: TImageInfo; const Lower, Upper: array of Byte);
    function DetectQrCode(var Image: TImageInfo; var QrResult: TQrCodeResult): Boolean;
    property Table: TKorvaneTable read FTable;
  end;

{ Describes packed rows at Data, as the library reads them. }
function ImageOver(Data: Pointer; ElementType, Width, Height: Int32): TImageInfo;
{ The decoded text of a QR result. }
function QrText(const QrResult: TQrCodeResult): AnsiString;
{ A four-character codec code ('MJPG') packed as OpenCV packs it, one byte a
  character: each must be ASCII, else EArgumentException. }
function FourCcCode(const Code: string): Int32;

implementation

var
  { Processors not yet released, for their library's Destroy and the unit's
    finalization, which Free Pascal runs at every end of the program. }
  LiveLock: TCriticalSection;
  LiveProcessors: array of TKorvaneProcessor;
  { Set by the finalization: the thread that releases all at the end. }
  Ending: Boolean = False;
  EndingThread: TThreadID;

procedure Track(P: TKorvaneProcessor);
begin
  LiveLock.Enter;
  try
    SetLength(LiveProcessors, Length(LiveProcessors) + 1);
    LiveProcessors[High(LiveProcessors)] := P;
  finally
    LiveLock.Leave;
  end;
end;

function ThisProcess: Cardinal;
begin
{$IFDEF FPC}
  Result := GetProcessID;
{$ELSE}
  Result := GetCurrentProcessId;
{$ENDIF}
end;

{ Takes P (or, with ALibrary set, every processor of that library; with
  neither, every processor) off the list and releases it. The list stays
  locked until they are released, so that a Destroy on another thread waits
  for that before it frees the object. }
procedure ReleaseTracked(P: TKorvaneProcessor; ALibrary: TKorvaneLibrary);
var
  I, Kept: Integer;
begin
  LiveLock.Enter;
  try
    Kept := 0;
    for I := 0 to High(LiveProcessors) do
      if (LiveProcessors[I] = P) or ((P = nil) and ((ALibrary = nil) or (LiveProcessors[I].FLibrary = ALibrary))) then
        LiveProcessors[I].ReleaseProcessor
      else
      begin
        LiveProcessors[Kept] := LiveProcessors[I];
        Inc(Kept);
      end;
    SetLength(LiveProcessors, Kept);
  finally
    LiveLock.Leave;
  end;
end;

function ImageOver(Data: Pointer; ElementType, Width, Height: Int32): TImageInfo;
begin
  FillChar(Result, SizeOf(Result), 0);
  Result.&type := ElementType;
  Result.depth := ElementType and 7;
  Result.channels := (ElementType shr 3) + 1;
  Result.width := Width;
  Result.height := Height;
  Result.continuous := 1;
  Result.data := Data;
end;

function QrText(const QrResult: TQrCodeResult): AnsiString;
begin
  SetString(Result, QrResult.text, QrResult.textLength);
end;

function FourCcCode(const Code: string): Int32;
var
  I: Integer;
begin
  if Length(Code) <> 4 then raise EArgumentException.Create('fourcc needs four characters');
  for I := 1 to 4 do
    if Ord(Code[I]) > $7F then
      raise EArgumentException.CreateFmt('fourcc takes ASCII characters, not #$%x', [Ord(Code[I])]);
  Result := Ord(Code[1]) or (Ord(Code[2]) shl 8) or (Ord(Code[3]) shl 16) or (Ord(Code[4]) shl 24);
end;

{ TKorvaneLibrary }

constructor TKorvaneLibrary.Create(const Path: string);

  function Symbol(const Name: string): Pointer;
  begin
{$IFDEF FPC}
    Result := GetProcedureAddress(FHandle, Name);
{$ELSE}
    Result := GetProcAddress(FHandle, PChar(Name));
{$ENDIF}
  end;

begin
  inherited Create;
  { Pascal unmasks floating-point exceptions, C and C++ code expects them masked:
    OpenCV's arithmetic may make infinities or NaNs on purpose. This is the
    calling thread's setting; other threads that call the library need it too. }
  SetExceptionMask([exInvalidOp, exDenormalized, exZeroDivide, exOverflow, exUnderflow, exPrecision]);
{$IFDEF FPC}
  FHandle := LoadLibrary(Path);
  if FHandle = NilHandle then raise Exception.Create('cannot load ' + Path + ': ' + GetLoadErrorStr);
{$ELSE}
  FHandle := LoadLibrary(PChar(Path));
  if FHandle = 0 then raise Exception.Create('cannot load ' + Path + ': ' + SysErrorMessage(GetLastError));
{$ENDIF}
  CreateGuardedInstance := TCreateInstanceFn(Symbol('CreateGuardedInstance'));
  TakeLastError := TTakeLastErrorFn(Symbol('TakeLastError'));
  if (not Assigned(CreateGuardedInstance)) or (not Assigned(TakeLastError)) then
  begin
    if Symbol('CreateInstance') <> nil then
      raise EArgumentException.Create(Path + ' is the plain Korvane64 library, whose C++ exceptions would end ' +
        'this process; load ' + KORVANE_GUARDED_FILE_NAME + ' instead');
    raise EArgumentException.Create(Path + ' is not the guarded Korvane64 library: it has no ' +
      'CreateGuardedInstance and TakeLastError; load ' + KORVANE_GUARDED_FILE_NAME + ' instead');
  end;
end;

destructor TKorvaneLibrary.Destroy;
begin
  ReleaseTracked(nil, Self);  { their entries go with the library }
{$IFDEF FPC}
  if FHandle <> NilHandle then UnloadLibrary(FHandle);
{$ELSE}
  if FHandle <> 0 then FreeLibrary(FHandle);
{$ENDIF}
  inherited Destroy;
end;

{ TKorvaneProcessor }

constructor TKorvaneProcessor.Create(ALibrary: TKorvaneLibrary);
begin
  inherited Create;
  if ALibrary = nil then raise EArgumentNilException.Create('a processor needs its TKorvaneLibrary, not nil');
  FLibrary := ALibrary;
  FOwner := ThisProcess;
  FTurn := TCriticalSection.Create;
  FillChar(FTable, SizeOf(FTable), 0);
  if FLibrary.CreateGuardedInstance(@FTable, KORVANE_SLOT_COUNT) <> KORVANE_SLOT_COUNT then
    raise Exception.Create('CreateGuardedInstance failed');
  Track(Self);
end;

{ Also runs for a constructor that raised, before or after FTurn was made. }
destructor TKorvaneProcessor.Destroy;
begin
  if FTurn <> nil then
  begin
    ReleaseTracked(Self, nil);
    ReleaseProcessor;  { one that failed to be created was never tracked }
    FTurn.Free;
  end;
  inherited Destroy;
end;

{ Waits for the call in flight, then releases, once; a second release
  meanwhile waits until the first is done. }
procedure TKorvaneProcessor.ReleaseProcessor;
begin
  FReleasing := True;
  FTurn.Enter;
  try
    if (FTable.processor <> nil) and (FOwner = ThisProcess) then FTable.Release(FTable.processor);
    FTable.processor := nil;
  finally
    FTurn.Leave;
  end;
end;

{ Takes this thread's turn for one call, until its Leave. }
procedure TKorvaneProcessor.Enter;
begin
  if FOwner <> ThisProcess then
    raise EInvalidOperation.CreateFmt('the processor belongs to process %d, which forked this one', [FOwner]);
  if not FReleasing then
  begin
    FTurn.Enter;
    if (FTable.processor <> nil) and not FReleasing then Exit;
    FTurn.Leave;
  end;
  { After the release at the end of the program, a call from another thread
    waits there for the program to end: an exception would end its thread, or
    the program with another exit code. }
  if Ending and (GetCurrentThreadId <> EndingThread) then
    repeat
      Sleep(1000);
    until False;
  raise EInvalidOperation.Create('the processor was released with its library');
end;

{ Ends the turn that Enter took, then raises what the guarded entry caught on
  the call (its texts are copied while the turn is still held). }
procedure TKorvaneProcessor.Leave;
var
  Error: TKorvaneError;
  E: EKorvane;
begin
  E := nil;
  if FLibrary.TakeLastError(FTable.processor, @Error) <> KORVANE_ERROR_NONE then
  begin
    E := EKorvane.Create(string(UTF8String(Error.message)));
    E.Kind := Error.kind;
    E.Slot := Error.slot;
    E.OpenCvCode := Error.opencvCode;
    E.FunctionName := string(UTF8String(Error.&function));
    E.FileName := string(UTF8String(Error.&file));
    E.Line := Error.line;
  end;
  FTurn.Leave;
  if E <> nil then raise E;
end;

{ The library reads a path up to its first #0: one inside would cut it short. }
function PathZ(const Path, What: string): UTF8String;
begin
  if Pos(#0, Path) > 0 then raise EArgumentException.Create('the ' + What + ' contains a #0 character');
  Result := UTF8String(Path);
end;

function TKorvaneProcessor.OpenVideo(const Name: string; Attempts: Int32): Boolean;
var
  Utf8: UTF8String;
begin
  Utf8 := PathZ(Name, 'name');
  Enter;
  try
    Result := FTable.OpenVideo(FTable.processor, PAnsiChar(Utf8), Attempts);
  finally
    Leave;
  end;
end;

function TKorvaneProcessor.OpenCamera(Index: Int32; Attempts: Int32): Boolean;
begin
  Enter;
  try
    Result := FTable.OpenCamera(FTable.processor, Index, Attempts);
  finally
    Leave;
  end;
end;

procedure TKorvaneProcessor.CloseCapture;
begin
  Enter;
  try
    FTable.CloseCapture(FTable.processor);
  finally
    Leave;
  end;
end;

function TKorvaneProcessor.GetVideoInfo: TVideoInfo;
begin
  FillChar(Result, SizeOf(Result), 0);
  Enter;
  try
    FTable.GetVideoInfo(FTable.processor, @Result);
  finally
    Leave;
  end;
end;

function TKorvaneProcessor.ReadFrame(var Frame: TImageInfo): Boolean;
begin
  Enter;
  try
    Result := FTable.ReadFrame(FTable.processor, @Frame);
  finally
    Leave;
  end;
end;

function TKorvaneProcessor.OpenWriter(const Path: string; const FourCc: string; Fps: Double;
  Width, Height: Int32; IsColor: Boolean): Boolean;
var
  Utf8: UTF8String;
  Code: Int32;
begin
  if Width < 0 then raise EArgumentOutOfRangeException.Create('a frame width cannot be negative');
  if Height < 0 then raise EArgumentOutOfRangeException.Create('a frame height cannot be negative');
  Utf8 := PathZ(Path, 'path');
  Code := FourCcCode(FourCc);
  Enter;
  try
    Result := FTable.OpenWriter(FTable.processor, PAnsiChar(Utf8), Code, Fps, Width, Height, IsColor);
  finally
    Leave;
  end;
end;

procedure TKorvaneProcessor.CloseWriter;
begin
  Enter;
  try
    FTable.CloseWriter(FTable.processor);
  finally
    Leave;
  end;
end;

procedure TKorvaneProcessor.WriteFrame;
begin
  Enter;
  try
    FTable.WriteFrame(FTable.processor);
  finally
    Leave;
  end;
end;

procedure TKorvaneProcessor.WriteImage(const Image: TImageInfo);
var
  Copy: TImageInfo;
begin
  Copy := Image;
  Enter;
  try
    FTable.WriteImage(FTable.processor, @Copy);
  finally
    Leave;
  end;
end;

function TKorvaneProcessor.SetPositionMsec(Msec: Double): Boolean;
begin
  Enter;
  try
    Result := FTable.SetPositionMsec(FTable.processor, Msec);
  finally
    Leave;
  end;
end;

function TKorvaneProcessor.SetPositionFrame(FrameIndex: Int32): Boolean;
begin
  Enter;
  try
    Result := FTable.SetPositionFrame(FTable.processor, FrameIndex);
  finally
    Leave;
  end;
end;

function TKorvaneProcessor.SetFps(Fps: Double): Boolean;
begin
  Enter;
  try
    Result := FTable.SetFps(FTable.processor, Fps);
  finally
    Leave;
  end;
end;

procedure TKorvaneProcessor.FlipVertical(var Image: TImageInfo);
begin
  Enter;
  try
    FTable.FlipVertical(FTable.processor, @Image);
  finally
    Leave;
  end;
end;

procedure TKorvaneProcessor.FlipHorizontal(var Image: TImageInfo);
begin
  Enter;
  try
    FTable.FlipHorizontal(FTable.processor, @Image);
  finally
    Leave;
  end;
end;

procedure TKorvaneProcessor.Invert(var Image: TImageInfo);
begin
  Enter;
  try
    FTable.Invert(FTable.processor, @Image);
  finally
    Leave;
  end;
end;

procedure TKorvaneProcessor.Dilate(var Image: TImageInfo);
begin
  Enter;
  try
    FTable.Dilate(FTable.processor, @Image);
  finally
    Leave;
  end;
end;

procedure TKorvaneProcessor.Erode(var Image: TImageInfo);
begin
  Enter;
  try
    FTable.Erode(FTable.processor, @Image);
  finally
    Leave;
  end;
end;

procedure TKorvaneProcessor.ToGray(var Image: TImageInfo);
begin
  Enter;
  try
    FTable.ToGray(FTable.processor, @Image);
  finally
    Leave;
  end;
end;

procedure TKorvaneProcessor.ThresholdOtsu(var Image: TImageInfo);
begin
  Enter;
  try
    FTable.ThresholdOtsu(FTable.processor, @Image);
  finally
    Leave;
  end;
end;

procedure TKorvaneProcessor.ThresholdFixed(var Image: TImageInfo; Level: Int32);
begin
  Enter;
  try
    FTable.ThresholdFixed(FTable.processor, @Image, Level);
  finally
    Leave;
  end;
end;

procedure TKorvaneProcessor.LabelComponents(var Image: TImageInfo);
begin
  Enter;
  try
    FTable.LabelComponents(FTable.processor, @Image);
  finally
    Leave;
  end;
end;

procedure TKorvaneProcessor.MaskInRange(var Image: TImageInfo; const Lower, Upper: array of Byte);
var
  Bytes: Integer;
begin
  { Bound bytes the library reads for this many channels; 0: it reads none. }
  case Image.channels of
    1: Bytes := 1;
    3, 4: Bytes := 3;
  else
    Bytes := 0;
  end;
  if (Bytes <> 0) and ((Length(Lower) <> Bytes) or (Length(Upper) <> Bytes)) then
    raise EArgumentException.CreateFmt('MaskInRange on %d channel(s) takes bounds of %d byte(s), got %d and %d',
      [Image.channels, Bytes, Length(Lower), Length(Upper)]);
  Enter;
  try
    FTable.MaskInRange(FTable.processor, @Image, @Lower[0], @Upper[0]);
  finally
    Leave;
  end;
end;

function TKorvaneProcessor.DetectQrCode(var Image: TImageInfo; var QrResult: TQrCodeResult): Boolean;
begin
  Enter;
  try
    Result := FTable.DetectQrCode(FTable.processor, @Image, @QrResult);
  finally
    Leave;
  end;
end;

initialization
  LiveLock := TCriticalSection.Create;

finalization
  { LiveLock is left to the end of the process: threads may still be running. }
  LiveLock.Enter;
  EndingThread := GetCurrentThreadId;
  Ending := True;
  LiveLock.Leave;
  ReleaseTracked(nil, nil);

end.
