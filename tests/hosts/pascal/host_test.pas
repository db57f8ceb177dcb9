{ The Pascal unit (hosts/pascal/Korvane64.pas) used as a Free Pascal program
  uses it: its records against the C compiler's layout, gray values, a QR
  code, a refused input that raises while the process lives on, and a short
  recording read back.
  Arguments: guarded library, layout file (record_layout), QR code as
  qrencode's ASCII, its text, scratch folder, 1 when the library decodes QR. }
program host_test;

{$mode delphi}

uses
  SysUtils, StrUtils, Classes, Korvane64;

var
  Failures: Integer = 0;

procedure Check(Condition: Boolean; const What: string);
begin
  if Condition then Exit;
  Inc(Failures);
  WriteLn(ErrOutput, 'failed: ', What);
end;

var
  Image: TImageInfo;
  Video: TVideoInfo;
  Qr: TQrCodeResult;
  Error: TKorvaneError;

{ This unit's size or offset of a line's name in the C layout file. }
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
    Result := False;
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
  Check(Compared = 33, IntToStr(Compared) + ' sizes and offsets compared');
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
      Check((E.Kind = KORVANE_ERROR_OPENCV) and (E.Slot = KORVANE_SLOT_TO_GRAY) and (E.OpencvCode <> 0),
        Format('exception %d %d %d', [E.Kind, E.Slot, E.OpencvCode]));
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

procedure RecordsAndReadsBack(P: TKorvaneProcessor; const Folder: string);
var
  Path: string;
  Pixels: array[0..32 * 24 * 3 - 1] of Byte;
  I, Frames: Integer;
  Info: TVideoInfo;
  Frame: TImageInfo;
begin
  Path := IncludeTrailingPathDelimiter(Folder) + 'pascal.avi';
  Check(P.OpenWriter(Path, 'MJPG', 10, 32, 24, True), 'writer not open');
  for I := 0 to 4 do
  begin
    FillChar(Pixels, SizeOf(Pixels), I * 40);
    P.WriteImage(ImageOver(@Pixels[0], KORVANE_BGR8, 32, 24));
  end;
  P.CloseWriter;
  Check(P.OpenVideo(Path, 1), 'video not open');
  Info := P.GetVideoInfo;
  Check((Info.frameCount = 5) and (Info.width = 32) and (Info.height = 24),
    Format('video %d frames %dx%d', [Info.frameCount, Info.width, Info.height]));
  Frames := 0;
  FillChar(Frame, SizeOf(Frame), 0);
  while P.ReadFrame(Frame) do Inc(Frames);
  Check(Frames = 5, IntToStr(Frames) + ' frames read');
end;

var
  Lib: TKorvaneLibrary;
  P: TKorvaneProcessor;
begin
  if ParamCount <> 6 then
  begin
    WriteLn(ErrOutput, 'usage: host_test LIBRARY LAYOUT QR_ASCII QR_TEXT FOLDER QR_DECODES');
    Halt(2);
  end;
  LayoutMatchesC(ParamStr(2));
  Lib := TKorvaneLibrary.Create(ParamStr(1));
  P := TKorvaneProcessor.Create(Lib);
  try
    RefusedInputRaises(P);
    GrayOfBlueAndRed(P); { the process and the processor live on }
    if ParamStr(6) = '1' then
      QrCodeDecodes(P, ParamStr(3), ParamStr(4))
    else
      WriteLn('skipped QR: DetectQrCode cannot decode in this build: no QR reader that decodes was built in');
    RecordsAndReadsBack(P, ParamStr(5));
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
