// Every text the JPEG decoder shows: its message boxes and the caption of a progressive decode.
#pragma once

// A segment or frame header that cannot be read.
inline constexpr wchar_t kJpegCannotShow[] = L"このファイルは表示出来ません。";
// A frame of a kind, layout or size the decoder does not decode.
inline constexpr wchar_t kJpegUnsupported[] = L"この画像ファイルには対応していません。";
// A progressive frame of more scans than the decoder takes (kJpegMaxScans).
inline constexpr wchar_t kJpegTooManyScans[] = L"この画像ファイルはスキャンが多すぎるため表示出来ません。";
// A DAC segment: arithmetic coding.
inline constexpr wchar_t kJpegArithmetic[] = L"Can not draw:M_DAC";
// The main window's caption while a progressive frame is decoded.
inline constexpr wchar_t kJpegProgressiveCaption[] = L"Progressive復号中...";
