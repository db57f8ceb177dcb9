{ The Pascal unit (hosts/pascal/Korvane64.pas) used as a Free Pascal program
  uses it: its records, slots and error kinds against the C header, gray
  values, a QR code, a refused input that raises while the process lives on,
  arguments refused before the call (codec codes beyond ASCII too), a short
  recording under a plain and a non-ASCII name and a still image read back,
  the guarded table's writer refusals, recordings whose processor is never
  freed or that end with a call in flight on another thread, two threads
  sharing one processor, a forked child's end, the plain library refused by
  name and constructors that raise, and, through a stand-in
  library, the one-byte bools and the error record field by field.
  Arguments: guarded library, layout file (record_layout), QR code as
  qrencode's ASCII, its text, scratch folder, 1 when the library decodes QR,
  plain library, stand-in library (guarded_stub).
  Cases that would crash the process if the unit let them through, and a
  recording whose process ends, run in a child: host_test child CASE LIBRARY FILE. }
program host_test;

{$mode delphi}

uses
  {$IFDEF UNIX}cthreads, BaseUnix,{$ELSE}Windows,{$ENDIF} SysUtils, StrUtils, Classes, SyncObjs, Math, Korvane64;

var
  Failures: Integer = 0;

procedure Check(Condition: Boolean; const What: string);
begin
  if Condition then Exit;
  Inc(Failures);
  WriteLn(ErrOutput, 'failed: ', What);
end;

{ This program again as a child with Args; its exit code. An empty argument
  reaches a Windows child only quoted. }
function RunChild(const Args: array of string): Integer;
var
  Passed: array of string;
  I: Integer;
begin
  SetLength(Passed, Length(Args));
  for I := 0 to High(Args) do
  begin
    Passed[I] := Args[I];
{$IFDEF WINDOWS}
    if Passed[I] = '' then Passed[I] := '""';
{$ENDIF}
  end;
  Result := ExecuteProcess(ParamStr(0), Passed);
end;

var
  Image: TImageInfo;
  Video: TVideoInfo;
  Qr: TQrCodeResult;
  Error: TKorvaneError;

type
  TNamedValue = record
    Name: string;
    Value: Int32;
  end;

const
  { The unit's constants under their C names (record_layout prints "Enum.NAME value"). }
  Constants: array[0..31] of TNamedValue = (
    (Name: 'KorvaneSlot.KORVANE_SLOT_PROCESSOR'; Value: KORVANE_SLOT_PROCESSOR),
    (Name: 'KorvaneSlot.KORVANE_SLOT_RELEASE'; Value: KORVANE_SLOT_RELEASE),
    (Name: 'KorvaneSlot.KORVANE_SLOT_OPEN_VIDEO'; Value: KORVANE_SLOT_OPEN_VIDEO),
    (Name: 'KorvaneSlot.KORVANE_SLOT_OPEN_CAMERA'; Value: KORVANE_SLOT_OPEN_CAMERA),
    (Name: 'KorvaneSlot.KORVANE_SLOT_CLOSE_CAPTURE'; Value: KORVANE_SLOT_CLOSE_CAPTURE),
    (Name: 'KorvaneSlot.KORVANE_SLOT_GET_VIDEO_INFO'; Value: KORVANE_SLOT_GET_VIDEO_INFO),
    (Name: 'KorvaneSlot.KORVANE_SLOT_READ_FRAME'; Value: KORVANE_SLOT_READ_FRAME),
    (Name: 'KorvaneSlot.KORVANE_SLOT_OPEN_WRITER'; Value: KORVANE_SLOT_OPEN_WRITER),
    (Name: 'KorvaneSlot.KORVANE_SLOT_CLOSE_WRITER'; Value: KORVANE_SLOT_CLOSE_WRITER),
    (Name: 'KorvaneSlot.KORVANE_SLOT_WRITE_FRAME'; Value: KORVANE_SLOT_WRITE_FRAME),
    (Name: 'KorvaneSlot.KORVANE_SLOT_WRITE_IMAGE'; Value: KORVANE_SLOT_WRITE_IMAGE),
    (Name: 'KorvaneSlot.KORVANE_SLOT_SET_POSITION_MSEC'; Value: KORVANE_SLOT_SET_POSITION_MSEC),
    (Name: 'KorvaneSlot.KORVANE_SLOT_SET_POSITION_FRAME'; Value: KORVANE_SLOT_SET_POSITION_FRAME),
    (Name: 'KorvaneSlot.KORVANE_SLOT_SET_FPS'; Value: KORVANE_SLOT_SET_FPS),
    (Name: 'KorvaneSlot.KORVANE_SLOT_FLIP_VERTICAL'; Value: KORVANE_SLOT_FLIP_VERTICAL),
    (Name: 'KorvaneSlot.KORVANE_SLOT_FLIP_HORIZONTAL'; Value: KORVANE_SLOT_FLIP_HORIZONTAL),
    (Name: 'KorvaneSlot.KORVANE_SLOT_INVERT'; Value: KORVANE_SLOT_INVERT),
    (Name: 'KorvaneSlot.KORVANE_SLOT_DILATE'; Value: KORVANE_SLOT_DILATE),
    (Name: 'KorvaneSlot.KORVANE_SLOT_ERODE'; Value: KORVANE_SLOT_ERODE),
    (Name: 'KorvaneSlot.KORVANE_SLOT_TO_GRAY'; Value: KORVANE_SLOT_TO_GRAY),
    (Name: 'KorvaneSlot.KORVANE_SLOT_THRESHOLD_OTSU'; Value: KORVANE_SLOT_THRESHOLD_OTSU),
    (Name: 'KorvaneSlot.KORVANE_SLOT_THRESHOLD_FIXED'; Value: KORVANE_SLOT_THRESHOLD_FIXED),
    (Name: 'KorvaneSlot.KORVANE_SLOT_LABEL_COMPONENTS'; Value: KORVANE_SLOT_LABEL_COMPONENTS),
    (Name: 'KorvaneSlot.KORVANE_SLOT_MASK_IN_RANGE'; Value: KORVANE_SLOT_MASK_IN_RANGE),
    (Name: 'KorvaneSlot.KORVANE_SLOT_DETECT_QR_CODE'; Value: KORVANE_SLOT_DETECT_QR_CODE),
    (Name: 'KorvaneSlot.KORVANE_SLOT_COUNT'; Value: KORVANE_SLOT_COUNT),
    (Name: 'KorvaneErrorKind.KORVANE_ERROR_NONE'; Value: KORVANE_ERROR_NONE),
    (Name: 'KorvaneErrorKind.KORVANE_ERROR_OPENCV'; Value: KORVANE_ERROR_OPENCV),
    (Name: 'KorvaneErrorKind.KORVANE_ERROR_OUT_OF_MEMORY'; Value: KORVANE_ERROR_OUT_OF_MEMORY),
    (Name: 'KorvaneErrorKind.KORVANE_ERROR_STD'; Value: KORVANE_ERROR_STD),
    (Name: 'KorvaneErrorKind.KORVANE_ERROR_UNKNOWN'; Value: KORVANE_ERROR_UNKNOWN),
    (Name: 'KorvaneErrorKind.KORVANE_ERROR_REFUSED'; Value: KORVANE_ERROR_REFUSED));

function PascalConstant(const Name: string; out Value: PtrUInt): Boolean;
var
  Named: TNamedValue;
begin
  for Named in Constants do
    if Named.Name = Name then
    begin
      Value := Named.Value;
      Exit(True);
    end;
  Result := False;
end;

{ This unit's size or offset of a line's name in the C layout file, or the
  value of a constant. }
function PascalLayout(const Name: string; out Value: PtrUInt): Boolean;

  function Offset(Field, Rec: Pointer): PtrUInt;
  begin
    Result := PtrUInt(Field) - PtrUInt(Rec);
  end;

begin
  Result := True;
  case IndexStr(Name, ['ImageInfo', 'ImageInfo.type', 'ImageInfo.depth', 'ImageInfo.channels', 'ImageInfo.width',
    'ImageInfo.height', 'ImageInfo.continuous', 'ImageInfo.data', 'VideoInfo', 'VideoInfo.width',
    'VideoInfo.height', 'VideoInfo.frameCount', 'VideoInfo.fps', 'QrCodeResult', 'QrCodeResult.textLength',
    'QrCodeResult.text', 'QrCodeResult.pointCount', 'QrCodeResult.pointsX', 'QrCodeResult.pointsY',
    'QrCodeResult.drawOutline', 'QrCodeResult.outlineThickness', 'QrCodeResult.drawText',
    'QrCodeResult.textScale', 'QrCodeResult.outlineColor', 'QrCodeResult.textColor', 'KorvaneError',
    'KorvaneError.kind', 'KorvaneError.slot', 'KorvaneError.opencvCode', 'KorvaneError.line',
    'KorvaneError.message', 'KorvaneError.function', 'KorvaneError.file']) of
    0: Value := SizeOf(TImageInfo);
    1: Value := Offset(@Image.&type, @Image);
    2: Value := Offset(@Image.depth, @Image);
    3: Value := Offset(@Image.channels, @Image);
    4: Value := Offset(@Image.width, @Image);
    5: Value := Offset(@Image.height, @Image);
    6: Value := Offset(@Image.continuous, @Image);
    7: Value := Offset(@Image.data, @Image);
    8: Value := SizeOf(TVideoInfo);
    9: Value := Offset(@Video.width, @Video);
    10: Value := Offset(@Video.height, @Video);
    11: Value := Offset(@Video.frameCount, @Video);
    12: Value := Offset(@Video.fps, @Video);
    13: Value := SizeOf(TQrCodeResult);
    14: Value := Offset(@Qr.textLength, @Qr);
    15: Value := Offset(@Qr.text, @Qr);
    16: Value := Offset(@Qr.pointCount, @Qr);
    17: Value := Offset(@Qr.pointsX, @Qr);
    18: Value := Offset(@Qr.pointsY, @Qr);
    19: Value := Offset(@Qr.drawOutline, @Qr);
    20: Value := Offset(@Qr.outlineThickness, @Qr);
    21: Value := Offset(@Qr.drawText, @Qr);
    22: Value := Offset(@Qr.textScale, @Qr);
    23: Value := Offset(@Qr.outlineColor, @Qr);
    24: Value := Offset(@Qr.textColor, @Qr);
    25: Value := SizeOf(TKorvaneError);
    26: Value := Offset(@Error.kind, @Error);
    27: Value := Offset(@Error.slot, @Error);
    28: Value := Offset(@Error.opencvCode, @Error);
    29: Value := Offset(@Error.line, @Error);
    30: Value := Offset(@Error.message, @Error);
    31: Value := Offset(@Error.&function, @Error);
    32: Value := Offset(@Error.&file, @Error);
  else
    Result := PascalConstant(Name, Value);
  end;
end;

procedure LayoutMatchesC(const LayoutFile: string);
var
  Lines: TStringList;
  Line, Name, Expected: string;
  Value: PtrUInt;
  Compared: Integer = 0;
begin
  Lines := TStringList.Create;
  try
    Lines.LoadFromFile(LayoutFile);
    for Line in Lines do
    begin
      Name := Copy(Line, 1, Pos(' ', Line) - 1);
      Expected := Copy(Line, LastDelimiter(' ', Line) + 1, MaxInt);
      Check(PascalLayout(Name, Value), Name + ' is not declared here');
      if not PascalLayout(Name, Value) then Continue;
      Check(IntToStr(Value) = Expected, Name + ' is ' + IntToStr(Value) + ' here, C says ' + Expected);
      Inc(Compared);
    end;
  finally
    Lines.Free;
  end;
  Check(Compared = 33 + Length(Constants), IntToStr(Compared) + ' sizes, offsets and constants compared');
end;

procedure GrayOfBlueAndRed(P: TKorvaneProcessor);
const
  Pixels: array[0..5] of Byte = (255, 0, 0, 0, 0, 255); { pure blue, pure red (blue, green, red order) }
var
  Info: TImageInfo;
  Gray: PByte;
begin
  Info := ImageOver(@Pixels[0], KORVANE_BGR8, 2, 1);
  P.ToGray(Info);
  Gray := Info.data;
  Check((Info.&type = KORVANE_GRAY8) and (Gray[0] = 29) and (Gray[1] = 76),
    Format('gray of blue and red: %d %d', [Gray[0], Gray[1]]));
end;

procedure RefusedInputRaises(P: TKorvaneProcessor);
var
  Pixels: array[0..63] of Byte;
  Info, Before: TImageInfo;
  Raised: Boolean = False;
begin
  FillChar(Pixels, SizeOf(Pixels), 0);
  Info := ImageOver(@Pixels[0], KORVANE_GRAY8, 8, 8);
  Before := Info;
  try
    P.ToGray(Info);
  except
    on E: EKorvane do
    begin
      Raised := True;
      Check((E.Kind = KORVANE_ERROR_OPENCV) and (E.Slot = KORVANE_SLOT_TO_GRAY) and (E.OpenCvCode <> 0),
        Format('exception %d %d %d', [E.Kind, E.Slot, E.OpenCvCode]));
      Check((E.FunctionName <> '') and (Pos('color', E.FileName) > 0) and (E.Line > 0),
        Format('raised in ''%s'' at ''%s'':%d', [E.FunctionName, E.FileName, E.Line]));
      Check((Pos('Invalid number of channels', E.Message) > 0) and (Pos('OpenCV(', E.Message) <> 1),
        'message: ' + E.Message);
    end;
  end;
  Check(Raised, 'ToGray of one channel did not raise');
  Check(CompareMem(@Info, @Before, SizeOf(Info)), 'the refused ImageInfo changed');
end;

{ qrencode's ASCII: a row a line, two characters a module, '#' dark. }
procedure QrCodeDecodes(P: TKorvaneProcessor; const AsciiFile, Text: string);
const
  Scale = 8;
var
  Rows: TStringList;
  Pixels: array of Byte;
  Side, X, Y, Column: Integer;
  Row: string;
  Info: TImageInfo;
  QrResult: TQrCodeResult;
begin
  Rows := TStringList.Create;
  try
    Rows.LoadFromFile(AsciiFile);
    Side := Rows.Count * Scale;
    SetLength(Pixels, Side * Side);
    for Y := 0 to Side - 1 do
    begin
      Row := Rows[Y div Scale];
      for X := 0 to Side - 1 do
      begin
        Column := 2 * (X div Scale) + 1;
        if (Column <= Length(Row)) and (Row[Column] = '#') then Pixels[Y * Side + X] := 0
        else Pixels[Y * Side + X] := 255;
      end;
    end;
  finally
    Rows.Free;
  end;
  Info := ImageOver(@Pixels[0], KORVANE_GRAY8, Side, Side);
  FillChar(QrResult, SizeOf(QrResult), 0);
  Check(P.DetectQrCode(Info, QrResult), 'the QR code was not decoded');
  Check(QrText(QrResult) = AnsiString(Text), 'QR text ''' + string(QrText(QrResult)) + '''');
  Check(QrResult.pointCount = 4, IntToStr(QrResult.pointCount) + ' corners');
end;

{ A recording under a plain name and under names beyond ASCII (Latin, Greek,
  CJK, and a character outside the BMP): the file lands under exactly that
  name, and reads back through the library. The names are UTF-8 here, as the
  file system takes them. }
procedure RecordsAndReadsBack(P: TKorvaneProcessor; const Folder: string);
var
  Path, BeyondAscii: string;
  Pixels: array[0..32 * 24 * 3 - 1] of Byte;
  I, Frames: Integer;
  Info: TVideoInfo;
  Frame: TImageInfo;
begin
  BeyondAscii := IncludeTrailingPathDelimiter(Folder) + 'Ünïcødé ταινία 映像 🎥';
  ForceDirectories(BeyondAscii);
  for Path in [IncludeTrailingPathDelimiter(Folder) + 'pascal.avi',
    IncludeTrailingPathDelimiter(BeyondAscii) + 'café.avi'] do
  begin
{$IFDEF WINDOWS}
    { OpenCV opens files there through the ANSI code page, which has no such names. }
    if Path <> IncludeTrailingPathDelimiter(Folder) + 'pascal.avi' then
    begin
      WriteLn('skipped on Windows: recording under a name beyond the ANSI code page');
      Continue;
    end;
{$ENDIF}
    Check(P.OpenWriter(Path, 'MJPG', 10, 32, 24, True), 'writer not open for ' + Path);
    for I := 0 to 4 do
    begin
      FillChar(Pixels, SizeOf(Pixels), I * 40);
      P.WriteImage(ImageOver(@Pixels[0], KORVANE_BGR8, 32, 24));
    end;
    P.CloseWriter;
    Check(FileExists(Path), Path + ' was not written under its name');
    Check(P.OpenVideo(Path, 1), Path + ' does not open');
    Info := P.GetVideoInfo;
    Check((Info.frameCount = 5) and (Info.width = 32) and (Info.height = 24),
      Format('%s: %d frames %dx%d', [Path, Info.frameCount, Info.width, Info.height]));
    Frames := 0;
    FillChar(Frame, SizeOf(Frame), 0);
    while P.ReadFrame(Frame) do Inc(Frames);
    Check(Frames = 5, Format('%s: %d frames read', [Path, Frames]));
    P.CloseCapture;
  end;
end;

{ One byte a character, as OpenCV packs it: a character beyond ASCII names no
  codec (and in UTF-8 takes more than one byte), so it is refused. }
procedure FourCcPacksAsciiOnly;
type
  TPacked = record
    Code: string;
    Value: Int32;
  end;
const
  Accepted: array[0..3] of TPacked = ((Code: 'MJPG'; Value: $47504A4D), (Code: 'mjpg'; Value: $67706A6D),
    (Code: 'png '; Value: $20676E70), (Code: #$7F#0#0#0; Value: $7F));
  Refused: array[0..6] of string = ('MJP'#$80, #$C9'JPG', 'MJPÉ', 'MJ€G', 'MJP', 'MJPGX', '');
var
  Good: TPacked;
  Code: string;
  Raised: Boolean;
begin
  for Good in Accepted do
    Check(FourCcCode(Good.Code) = Good.Value, Format('FourCcCode(''%s'') is %x', [Good.Code, FourCcCode(Good.Code)]));
  for Code in Refused do
  begin
    Raised := False;
    try
      FourCcCode(Code);
    except
      on EArgumentException do Raised := True;
    end;
    Check(Raised, 'FourCcCode(''' + Code + ''') accepted');
  end;
end;

{ The library reads 1 bound byte for one channel, 3 for three or four; the
  unit refuses other lengths instead of letting it read past them. }
procedure MaskInRangeBounds(P: TKorvaneProcessor; const LibraryPath: string);
type
  TBoundsCase = record
    ElementType, Lower, Upper: Int32;
    Accepted: Boolean;
  end;
const
  Side = 32;
  Cases: array[0..6] of TBoundsCase = (
    (ElementType: KORVANE_BGR8; Lower: 3; Upper: 3; Accepted: True),
    (ElementType: KORVANE_BGR8; Lower: 1; Upper: 1; Accepted: False),
    (ElementType: KORVANE_BGR8; Lower: 3; Upper: 1; Accepted: False),
    (ElementType: KORVANE_GRAY8; Lower: 1; Upper: 1; Accepted: True),
    (ElementType: KORVANE_GRAY8; Lower: 3; Upper: 3; Accepted: False),
    (ElementType: KORVANE_BGRA8; Lower: 3; Upper: 3; Accepted: True),
    (ElementType: KORVANE_BGRA8; Lower: 4; Upper: 4; Accepted: False));
var
  C: TBoundsCase;
  Pixels, Lower, Upper: array of Byte;
  Info, Before: TImageInfo;
  Channels, I, Inside: Integer;
  Refused: Boolean;
  What: string;
begin
  for C in Cases do
  begin
    Channels := (C.ElementType shr 3) + 1;
    SetLength(Pixels, Side * Side * Channels);
    FillChar(Pixels[0], Length(Pixels), 200);
    SetLength(Lower, C.Lower);
    SetLength(Upper, C.Upper);
    FillChar(Lower[0], Length(Lower), 0);
    FillChar(Upper[0], Length(Upper), 255);
    Info := ImageOver(@Pixels[0], C.ElementType, Side, Side);
    Before := Info;
    What := Format('MaskInRange on %d channel(s), bounds %d and %d', [Channels, C.Lower, C.Upper]);
    Refused := False;
    try
      P.MaskInRange(Info, Lower, Upper);
    except
      on EArgumentException do Refused := True;
    end;
    Check(Refused <> C.Accepted, What + IfThen(Refused, ' refused', ' accepted'));
    if Refused then
    begin
      Check(CompareMem(@Info, @Before, SizeOf(Info)), What + ': the refused ImageInfo changed');
      Continue;
    end;
    Inside := 0;
    for I := 0 to Side * Side - 1 do
      if PByte(Info.data)[I] = 255 then Inc(Inside);
    Check(Inside = Side * Side, Format('%s: %d of %d pixels in range', [What, Inside, Side * Side]));
  end;
  Check(RunChild(['child', 'mask-empty', LibraryPath, '']) = 0,
    'MaskInRange with empty bounds did not raise EArgumentException');
end;

{ Refused by the unit before the call: a cut path would name another file,
  and the library would hand a negative size to OpenCV. }
procedure PathsAndSizesRefused(P: TKorvaneProcessor; const Folder: string);
type
  TSize = record
    Width, Height: Int32;
  end;
const
  Sizes: array[0..2] of TSize = ((Width: -5; Height: -5), (Width: -1; Height: 24), (Width: 32; Height: -1));
var
  Cut: string;
  Size: TSize;

  function Refused(Writer: Boolean; const Path: string; Width, Height: Int32): Boolean;
  begin
    Result := False;
    try
      if Writer then P.OpenWriter(Path, 'MJPG', 10, Width, Height) else P.OpenVideo(Path);
    except
      on EArgumentException do Result := True;
    end;
  end;

begin
  Cut := IncludeTrailingPathDelimiter(Folder) + 'cut.avi';
  Check(Refused(True, Cut + #0'.txt', 32, 24), 'a writer path with #0 accepted');
  Check(not FileExists(Cut), 'a writer path with #0 reached the library');
  Check(Refused(False, Cut + #0, 0, 0), 'a video name with #0 accepted');
  for Size in Sizes do
  begin
    Check(Refused(True, Cut, Size.Width, Size.Height), Format('a writer of %dx%d accepted', [Size.Width, Size.Height]));
    Check(not FileExists(Cut), Format('a writer of %dx%d reached the library', [Size.Width, Size.Height]));
  end;
end;

procedure WriteStill(P: TKorvaneProcessor; const Path: string; const Image: TImageInfo; IsColor: Boolean);
begin
  Check(P.OpenWriter(Path, 'png ', 1, Image.width, Image.height, IsColor), 'PNG writer not open for ' + Path);
  P.WriteImage(Image);
  P.CloseWriter;
end;

{ The pixels of a still image's one frame, 8-bit BGR of the file's size,
  copied before the second read, which answers false and frees the frame. }
function ReadStill(P: TKorvaneProcessor; const Path: string; Width, Height: Int32): TBytes;
var
  Frame: TImageInfo;
  Expected: Boolean;
begin
  Result := nil;
  FillChar(Frame, SizeOf(Frame), 0);
  Check(P.OpenVideo(Path), Path + ' did not open');
  Check(P.ReadFrame(Frame), Path + ' gave no frame');
  Expected := (Frame.&type = KORVANE_BGR8) and (Frame.width = Width) and (Frame.height = Height);
  Check(Expected, Format('%s read as type %d %dx%d', [Path, Frame.&type, Frame.width, Frame.height]));
  if Expected then
  begin
    SetLength(Result, Width * Height * 3);
    Move(Frame.data^, Result[0], Length(Result));
  end;
  Check(not P.ReadFrame(Frame), Path + ' gave a second frame');
  P.CloseCapture;
end;

{ The still-image recipe: a PNG written by the library's writer reads back as
  a one-frame source with its pixels unchanged; its gray result, written with
  IsColor false, reads back as three equal channels. }
procedure StillImageRoundTrip(P: TKorvaneProcessor; const Folder: string);
const
  Width = 8;
  Height = 6;
var
  Colour, Read, Gray, Back: TBytes;
  I: Integer;
  Image: TImageInfo;
  Same: Boolean;
begin
  SetLength(Colour, Width * Height * 3);
  for I := 0 to High(Colour) do Colour[I] := Byte(I * 7);
  { Without FFmpeg (the Windows build) OpenCV takes a picture only as the first
    of a numbered sequence: its name needs a number. }
  WriteStill(P, IncludeTrailingPathDelimiter(Folder) + {$IFDEF WINDOWS}'still1.png'{$ELSE}'still.png'{$ENDIF},
    ImageOver(@Colour[0], KORVANE_BGR8, Width, Height), True);
  Read := ReadStill(P, IncludeTrailingPathDelimiter(Folder) + {$IFDEF WINDOWS}'still1.png'{$ELSE}'still.png'{$ENDIF},
    Width, Height);
  Check((Length(Read) = Length(Colour)) and CompareMem(@Read[0], @Colour[0], Length(Colour)),
    'the still image''s pixels changed');
  if Length(Read) = 0 then Exit;
  Image := ImageOver(@Read[0], KORVANE_BGR8, Width, Height);
  P.ToGray(Image);
  SetLength(Gray, Width * Height);
  Move(Image.data^, Gray[0], Length(Gray));
  WriteStill(P, IncludeTrailingPathDelimiter(Folder) + {$IFDEF WINDOWS}'gray1.png'{$ELSE}'gray.png'{$ENDIF}, Image,
    False);
{$IFDEF WINDOWS}
  { OpenCV's image reader there (no FFmpeg) keeps the gray picture's one channel. }
  WriteLn('skipped on Windows: reading the gray still back as three channels (it reads as one)');
  Exit;
{$ENDIF}
  Back := ReadStill(P, IncludeTrailingPathDelimiter(Folder) + 'gray.png', Width, Height);
  Same := Length(Back) = 3 * Length(Gray);
  I := 0;
  while Same and (I < Length(Back)) do
  begin
    Same := Back[I] = Gray[I div 3];
    Inc(I);
  end;
  Check(Same, 'the gray still image did not read back as three channels of its gray');
end;

{ What the guarded table refuses arrives as EKorvane of kind
  KORVANE_ERROR_REFUSED with its reason; the host's pixels stay as they were. }
procedure WriterRefusalsArrive(P: TKorvaneProcessor; const Folder: string);
var
  Pixels: array[0..32 * 24 * 3 - 1] of Byte;
  Step, I: Integer;
  Expected: string;
  Raised, Untouched: Boolean;
begin
  FillChar(Pixels, SizeOf(Pixels), 77);
  Check(P.OpenWriter(IncludeTrailingPathDelimiter(Folder) + 'refused.avi', 'MJPG', 10, 64, 48),
    '64x48 writer not open');
  for Step := 1 to 2 do
  begin
    if Step = 1 then Expected := 'writer expects 64x48 frames with 3 channels, got 32x24 with 3'
    else
    begin
      Expected := 'no writer is open';
      P.CloseWriter;
    end;
    Raised := False;
    try
      P.WriteImage(ImageOver(@Pixels[0], KORVANE_BGR8, 32, 24));
    except
      on E: EKorvane do
      begin
        Raised := True;
        Check((E.Kind = KORVANE_ERROR_REFUSED) and (E.Slot = KORVANE_SLOT_WRITE_IMAGE) and
          (Pos(Expected, E.Message) = 1), Format('refusal %d %d "%s"', [E.Kind, E.Slot, E.Message]));
      end;
    end;
    Check(Raised, 'not refused: ' + Expected);
  end;
  Untouched := True;
  for I := 0 to High(Pixels) do Untouched := Untouched and (Pixels[I] = 77);
  Check(Untouched, 'a refused WriteImage changed the host''s pixels');
end;

procedure PlainLibraryNamed(const PlainLibrary: string);
var
  Lib: TKorvaneLibrary;
begin
  try
    Lib := TKorvaneLibrary.Create(PlainLibrary);
    Lib.Free;
    Check(False, 'the plain library was loaded as the guarded one');
  except
    on E: EArgumentException do
      Check((Pos(PlainLibrary, E.Message) > 0) and
        (Pos({$IFDEF WINDOWS}'Korvane64Guarded.dll'{$ELSE}'libKorvane64Guarded.so'{$ENDIF}, E.Message) > 0),
        'plain library refused with: ' + E.Message);
  end;
end;

procedure RaisesRecord(P: TKorvaneProcessor; Slot, Kind, Code: Int32; const Message, FunctionName, FileName: string;
  Line: Int32);
var
  Info: TImageInfo;
  Raised: Boolean = False;
begin
  FillChar(Info, SizeOf(Info), 0);
  try
    if Slot = KORVANE_SLOT_WRITE_FRAME then P.WriteFrame else P.ThresholdFixed(Info, 1);
  except
    on E: EKorvane do
    begin
      Raised := True;
      Check((E.Kind = Kind) and (E.Slot = Slot) and (E.OpenCvCode = Code) and (E.Message = Message) and
        (E.FunctionName = FunctionName) and (E.FileName = FileName) and (E.Line = Line),
        Format('slot %d raised %d %d %d ''%s'' ''%s'' ''%s'' %d',
        [Slot, E.Kind, E.Slot, E.OpenCvCode, E.Message, E.FunctionName, E.FileName, E.Line]));
    end;
  end;
  Check(Raised, Format('slot %d did not raise', [Slot]));
end;

{ The stand-in answers false with the upper bytes of the register set: every
  bool entry must read only the low byte. Its two errors arrive field by field. }
procedure StubBoolsAndErrors(const StubLibrary: string);
var
  Lib: TKorvaneLibrary;
  P: TKorvaneProcessor;
  Info: TImageInfo;
  QrResult: TQrCodeResult;
begin
  Lib := TKorvaneLibrary.Create(StubLibrary);
  P := TKorvaneProcessor.Create(Lib);
  try
    RaisesRecord(P, KORVANE_SLOT_WRITE_FRAME, KORVANE_ERROR_REFUSED, 0,
      'writer expects 64x48 frames with 3 channels, got 640x480 with 3', '', '', 0);
    RaisesRecord(P, KORVANE_SLOT_THRESHOLD_FIXED, KORVANE_ERROR_OPENCV, -2, 'stub reason',
      'double cv::threshold(...)', './modules/imgproc/src/thresh.cpp', 1555);
    FillChar(Info, SizeOf(Info), 0);
    FillChar(QrResult, SizeOf(QrResult), 0);
    Check(not P.OpenVideo('x'), 'OpenVideo read a false with dirty upper bytes as true');
    Check(not P.OpenCamera(0), 'OpenCamera read a false with dirty upper bytes as true');
    Check(not P.ReadFrame(Info), 'ReadFrame read a false with dirty upper bytes as true');
    Check(not P.OpenWriter('x.avi', 'MJPG', 10, 32, 24), 'OpenWriter read a false with dirty upper bytes as true');
    Check(not P.SetPositionMsec(0), 'SetPositionMsec read a false with dirty upper bytes as true');
    Check(not P.SetPositionFrame(0), 'SetPositionFrame read a false with dirty upper bytes as true');
    Check(not P.SetFps(10), 'SetFps read a false with dirty upper bytes as true');
    Check(not P.DetectQrCode(Info, QrResult), 'DetectQrCode read a false with dirty upper bytes as true');
  finally
    P.Free;
    Lib.Free;
  end;
end;

const
  UnfreedFrames = 12;

{ Frames of a recording, read back through P; -1 when it does not open. }
function FramesIn(P: TKorvaneProcessor; const Path: string): Integer;
var
  Frame: TImageInfo;
begin
  if not P.OpenVideo(Path) then Exit(-1);
  Result := 0;
  FillChar(Frame, SizeOf(Frame), 0);
  while P.ReadFrame(Frame) do Inc(Result);
  P.CloseCapture;
end;

procedure Record32x24More(P: TKorvaneProcessor; Frames: Integer);
var
  Pixels: array[0..32 * 24 * 3 - 1] of Byte;
  I: Integer;
begin
  FillChar(Pixels, SizeOf(Pixels), 90);
  for I := 1 to Frames do P.WriteImage(ImageOver(@Pixels[0], KORVANE_BGR8, 32, 24));
end;

procedure Record32x24(P: TKorvaneProcessor; const Path: string; Frames: Integer);
begin
  Check(P.OpenWriter(Path, 'MJPG', 10, 32, 24), 'writer not open for ' + Path);
  Record32x24More(P, Frames);
end;

{ A recording whose processor is never freed: a child ends by an unhandled
  exception, and the unit's finalization completes the file. A library freed
  before its processor releases it, completing its file too. }
procedure UnfreedRecordingsCompleted(P: TKorvaneProcessor; const LibraryPath, Folder: string);
var
  Path: string;
  Code: Integer;
  Lib: TKorvaneLibrary;
  Orphan: TKorvaneProcessor;
  Raised: Boolean = False;
begin
  Path := IncludeTrailingPathDelimiter(Folder) + 'unfreed.avi';
  WriteLn('a child ends by an unhandled exception on purpose:');
  Code := RunChild(['child', 'unfreed-writer', LibraryPath, Path]);
  Check(Code = 217, Format('the recording child ended with %d, not by its unhandled exception', [Code]));
  Check(FramesIn(P, Path) = UnfreedFrames,
    Format('the unfreed recording holds %d of %d frames', [FramesIn(P, Path), UnfreedFrames]));

  Path := IncludeTrailingPathDelimiter(Folder) + 'orphan.avi';
  Lib := TKorvaneLibrary.Create(LibraryPath);
  Orphan := TKorvaneProcessor.Create(Lib);
  try
    Record32x24(Orphan, Path, 3);
    Lib.Free;
    Check(FramesIn(P, Path) = 3, Format('the orphaned recording holds %d of 3 frames', [FramesIn(P, Path)]));
    try
      Orphan.CloseWriter;
    except
      on EInvalidOperation do Raised := True;
    end;
    Check(Raised, 'a processor of a freed library did not raise EInvalidOperation');
  finally
    Orphan.Free;
  end;
end;

const
  ForkFrames = 6;
  InFlightFrames = 20;
  InFlightWidth = 640;
  InFlightHeight = 480;

{ A smooth picture that MJPEG keeps within a level or two, so that a frame cut
  short or encoded from freed memory stands out. }
function InFlightPicture: TBytes;
var
  X, Y, At: Integer;
begin
  Result := nil;
  SetLength(Result, InFlightWidth * InFlightHeight * 3);
  for Y := 0 to InFlightHeight - 1 do
    for X := 0 to InFlightWidth - 1 do
    begin
      At := (Y * InFlightWidth + X) * 3;
      Result[At] := X * 255 div InFlightWidth;
      Result[At + 1] := Y * 255 div InFlightHeight;
      Result[At + 2] := 128;
    end;
end;

type
  { Records from its own thread until its processor refuses. }
  TRecorder = class(TThread)
  public
    Processor: TKorvaneProcessor;
    Written: TEvent;
    RefusedAfterFree: Boolean;
    procedure Execute; override;
  end;

{ The runtime turns a crash in the library (SIGSEGV) into an exception of the
  thread, which TThread would swallow: such a recorder ends the process at
  once with code 5, so that the parent sees it. }
procedure TRecorder.Execute;
var
  Pixels: TBytes;
  Frames: Integer;
begin
  SetExceptionMask([exInvalidOp, exDenormalized, exZeroDivide, exOverflow, exUnderflow, exPrecision]);
  Pixels := InFlightPicture;
  Frames := 0;
  try
    repeat
      Processor.WriteImage(ImageOver(@Pixels[0], KORVANE_BGR8, InFlightWidth, InFlightHeight));
      Inc(Frames);
      if Frames = InFlightFrames then Written.SetEvent;
    until False;
  except
    on EInvalidOperation do RefusedAfterFree := True;
    on E: Exception do
    begin
      WriteLn(ErrOutput, 'the recorder failed: ', E.ClassName, ': ', E.Message);
{$IFDEF UNIX}
      FpExit(5);
{$ELSE}
      ExitProcess(5);
{$ENDIF}
    end;
  end;
end;

{ A child records from a second thread, which is inside WriteImage when the
  main thread ends the program: by reaching its end, by Halt or by an
  unhandled exception, or frees the processor's library. The release waits
  for that call: the child exits with its own code (after the library's Free,
  the recorder's next call raises EInvalidOperation) and every frame of the
  file decodes. }
procedure ExitWithCallInFlight(P: TKorvaneProcessor; const LibraryPath, Folder: string);
type
  TEnding = record
    Name: string;
    Code: Integer;
  end;
const
  Endings: array[0..3] of TEnding = ((Name: 'end'; Code: 0), (Name: 'halt'; Code: 3), (Name: 'raise'; Code: 217),
    (Name: 'free'; Code: 0));
var
  Ending: TEnding;
  Path: string;
  Code, Declared, Frames, Faithful, I: Integer;
  Picture: TBytes;
  Frame: TImageInfo;
  Difference: Int64;
begin
  Picture := InFlightPicture;
  for Ending in Endings do
  begin
    Path := IncludeTrailingPathDelimiter(Folder) + 'in-flight-' + Ending.Name + '.avi';
    if Ending.Name = 'raise' then WriteLn('a child ends by an unhandled exception on purpose:');
    Code := RunChild(['child', 'in-flight-' + Ending.Name, LibraryPath, Path]);
    Check(Code = Ending.Code, Format('the child ending by %s with a call in flight exited with %d', [Ending.Name, Code]));
    if not P.OpenVideo(Path) then
    begin
      Check(False, 'the recording ended with a call in flight (' + Ending.Name + ') does not open');
      Continue;
    end;
    Declared := P.GetVideoInfo.frameCount;
    Frames := 0;
    Faithful := 0;
    FillChar(Frame, SizeOf(Frame), 0);
    while P.ReadFrame(Frame) do
    begin
      Inc(Frames);
      if (Frame.&type <> KORVANE_BGR8) or (Frame.width <> InFlightWidth) or (Frame.height <> InFlightHeight) then
        Continue;
      Difference := 0;
      for I := 0 to High(Picture) do Inc(Difference, Abs(PByte(Frame.data)[I] - Picture[I]));
      if Difference <= 2 * Length(Picture) then Inc(Faithful);
    end;
    Check((Frames >= InFlightFrames) and (Frames = Declared) and (Faithful = Frames),
      Format('the recording ended with a call in flight (%s): %d frames of %d declared decode, %d of them ' +
      'faithfully; at least %d written', [Ending.Name, Frames, Declared, Faithful, InFlightFrames]));
    P.CloseCapture;
  end;
end;

const
  SharedCalls = 3000;

{ Converts images of two sizes in turn on P, so that every call reallocates
  the result that the other thread just got; the calls that described
  another result than their own. }
function SharedConversions(P: TKorvaneProcessor; First: Integer): Integer;
var
  Small, Large: TBytes;
  Call, Side: Integer;
  Info: TImageInfo;
begin
  Result := 0;
  Small := nil;
  Large := nil;
  SetLength(Small, First * First * 3);
  SetLength(Large, 4 * First * First * 3);
  for Call := 0 to SharedCalls - 1 do
  begin
    if Call mod 2 = 0 then
    begin
      Side := First;
      Info := ImageOver(@Small[0], KORVANE_BGR8, Side, Side);
    end
    else
    begin
      Side := 2 * First;
      Info := ImageOver(@Large[0], KORVANE_BGR8, Side, Side);
    end;
    P.ToGray(Info);
    if (Info.&type <> KORVANE_GRAY8) or (Info.width <> Side) or (Info.height <> Side) then Inc(Result);
  end;
end;

type
  TConverter = class(TThread)
  public
    Processor: TKorvaneProcessor;
    Wrong: Integer;
    procedure Execute; override;
  end;

procedure TConverter.Execute;
begin
  SetExceptionMask([exInvalidOp, exDenormalized, exZeroDivide, exOverflow, exUnderflow, exPrecision]);
  Wrong := SharedConversions(Processor, 24);
end;

{ Two threads share one processor: the calls take turns and each describes
  its own result. Without turns the process crashes: it runs in a child. }
procedure ThreadsShareOneProcessor(const LibraryPath: string);
begin
  Check(RunChild(['child', 'shared', LibraryPath, '']) = 0,
    'two threads sharing one processor did not take turns');
end;

{ A constructor that raises leaves nothing behind to release: the child exits
  with 0 after each. }
procedure FailedConstructionsLeaveNothing(const LibraryPath, PlainLibrary, Folder: string);
var
  Path: string;
begin
  for Path in [PlainLibrary, IncludeTrailingPathDelimiter(Folder) + 'missing' + PathDelim + KORVANE_GUARDED_FILE_NAME,
    ''] do
    Check(RunChild(['child', 'failed-construction', LibraryPath, Path]) = 0,
      'a child whose construction over ''' + Path + ''' raised did not exit cleanly');
end;

{$IFDEF UNIX}
{ A child records, forks, and its forked child ends: by leaving the program
  (the unit's finalization), or by a call on the inherited processor, which
  must raise EInvalidOperation, and its Free. Neither may finish or close the
  recording, which the first child then goes on with: all its frames decode. }
procedure ForkedChildLeavesRecording(P: TKorvaneProcessor; const LibraryPath, Folder: string);
var
  Ending, Path: string;
  Code: Integer;
begin
  for Ending in ['end', 'free'] do
  begin
    Path := IncludeTrailingPathDelimiter(Folder) + 'forked-' + Ending + '.avi';
    Code := RunChild(['child', 'forked-' + Ending, LibraryPath, Path]);
    Check(Code = 0, Format('the recording child whose forked child ended by %s exited with %d', [Ending, Code]));
    Check(FramesIn(P, Path) = 2 * ForkFrames, Format('the recording whose forked child ended by %s holds %d of %d frames',
      [Ending, FramesIn(P, Path), 2 * ForkFrames]));
  end;
end;
{$ENDIF}

{ A child case: its exit code tells the parent what happened. }
function Child(const Name, LibraryPath, Path: string): Integer;
var
  Lib: TKorvaneLibrary;
  P: TKorvaneProcessor;
  Pixels: array[0..2] of Byte = (0, 0, 0);
  Info: TImageInfo;
  Empty, Three: array of Byte;
  Recorder: TRecorder;
  Converter: TConverter;
{$IFDEF UNIX}
  Forked: TPid;
  Status: cint;
  CallRefused: Boolean;
{$ENDIF}

  function Refused(const Lower, Upper: array of Byte): Boolean;
  begin
    Result := False;
    try
      P.MaskInRange(Info, Lower, Upper);
    except
      on EArgumentException do Result := True;
    end;
  end;

begin
  Result := 2;
  if Name = 'unfreed-writer' then
  begin
    Record32x24(TKorvaneProcessor.Create(TKorvaneLibrary.Create(LibraryPath)), Path, UnfreedFrames);
    raise Exception.Create('the host ends here, its processor and library never freed');
  end;
  if Pos('in-flight-', Name) = 1 then
  begin
    Lib := TKorvaneLibrary.Create(LibraryPath);
    Recorder := TRecorder.Create(True);
    Recorder.Processor := TKorvaneProcessor.Create(Lib);
    Recorder.Written := TEvent.Create(nil, True, False, '');
    if not Recorder.Processor.OpenWriter(Path, 'MJPG', 10, InFlightWidth, InFlightHeight) then Exit;
    Recorder.Start;
    Recorder.Written.WaitFor(INFINITE);
    if Name = 'in-flight-halt' then Halt(3);
    if Name = 'in-flight-raise' then raise Exception.Create('the host ends here, a call in flight');
    if Name = 'in-flight-free' then
    begin
      Lib.Free;
      Recorder.WaitFor;
      if not Recorder.RefusedAfterFree then Exit(4);
    end;
    Exit(0);  { the end of the program, the recorder still recording }
  end;
{$IFDEF UNIX}
  if Pos('forked-', Name) = 1 then
  begin
    Lib := TKorvaneLibrary.Create(LibraryPath);
    P := TKorvaneProcessor.Create(Lib);
    Record32x24(P, Path, ForkFrames);
    Forked := FpFork;
    if Forked = 0 then
    begin
      if Name = 'forked-free' then
      begin
        CallRefused := False;
        try
          P.WriteFrame;
        except
          on EInvalidOperation do CallRefused := True;
        end;
        P.Free;
        if not CallRefused then FpExit(6);
      end;
      Halt(0);  { the unit's finalization runs in this process too }
    end;
    if (Forked < 0) or (FpWaitPid(Forked, @Status, 0) <> Forked) or not WIFEXITED(Status) then Exit(7);
    if WEXITSTATUS(Status) <> 0 then Exit(WEXITSTATUS(Status));
    Record32x24More(P, ForkFrames);
    P.Free;
    Lib.Free;
    Exit(0);
  end;
{$ENDIF}
  if Name = 'shared' then
  begin
    Lib := TKorvaneLibrary.Create(LibraryPath);
    P := TKorvaneProcessor.Create(Lib);
    Converter := TConverter.Create(True);
    Converter.Processor := P;
    Converter.Start;
    Result := SharedConversions(P, 16);
    Converter.WaitFor;
    if (Converter.FatalException <> nil) or (Result + Converter.Wrong <> 0) then Result := 1;
    P.Free;
    Lib.Free;
    Exit;
  end;
  if Name = 'failed-construction' then
  begin
    { Path: a library that is not the guarded one, no file at all, or '': no library object }
    try
      if Path = '' then TKorvaneProcessor.Create(nil) else TKorvaneLibrary.Create(Path);
      Exit(1);
    except
      on E: Exception do
        if (Path = '') = (E is EArgumentNilException) then Result := 0;
    end;
    Exit;
  end;
  if Name <> 'mask-empty' then Exit;
  { Not refused, the library reads the bytes of an empty array: nil, or whatever follows. }
  Lib := TKorvaneLibrary.Create(LibraryPath);
  P := TKorvaneProcessor.Create(Lib);
  try
    Empty := nil;
    SetLength(Three, 3);
    Info := ImageOver(@Pixels[0], KORVANE_BGR8, 1, 1);
    if Refused(Empty, Three) and Refused(Three, Empty) then Result := 0 else Result := 1;
  finally
    P.Free;
    Lib.Free;
  end;
end;

var
  Lib: TKorvaneLibrary;
  P: TKorvaneProcessor;
begin
  if (ParamCount = 4) and (ParamStr(1) = 'child') then Halt(Child(ParamStr(2), ParamStr(3), ParamStr(4)));
  if ParamCount <> 8 then
  begin
    WriteLn(ErrOutput, 'usage: host_test LIBRARY LAYOUT QR_ASCII QR_TEXT FOLDER QR_DECODES PLAIN STUB');
    Halt(2);
  end;
  LayoutMatchesC(ParamStr(2));
  PlainLibraryNamed(ParamStr(7));
  StubBoolsAndErrors(ParamStr(8));
  FourCcPacksAsciiOnly;
  FailedConstructionsLeaveNothing(ParamStr(1), ParamStr(7), ParamStr(5));
  ThreadsShareOneProcessor(ParamStr(1));
  Lib := TKorvaneLibrary.Create(ParamStr(1));
  P := TKorvaneProcessor.Create(Lib);
  try
    RefusedInputRaises(P);
    GrayOfBlueAndRed(P); { the process and the processor live on }
    if ParamStr(6) = '1' then
      QrCodeDecodes(P, ParamStr(3), ParamStr(4))
    else
      WriteLn('skipped QR: DetectQrCode cannot decode in this build: no QR reader that decodes was built in');
    MaskInRangeBounds(P, ParamStr(1));
    PathsAndSizesRefused(P, ParamStr(5));
    RecordsAndReadsBack(P, ParamStr(5));
    StillImageRoundTrip(P, ParamStr(5));
    WriterRefusalsArrive(P, ParamStr(5));
    UnfreedRecordingsCompleted(P, ParamStr(1), ParamStr(5));
    ExitWithCallInFlight(P, ParamStr(1), ParamStr(5));
{$IFDEF UNIX}
    ForkedChildLeavesRecording(P, ParamStr(1), ParamStr(5));
{$ENDIF}
  finally
    P.Free;
    Lib.Free;
  end;
  if Failures <> 0 then
  begin
    WriteLn(ErrOutput, Failures, ' check(s) failed');
    Halt(1);
  end;
  WriteLn('Pascal host: every check passed');
end.
