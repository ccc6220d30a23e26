#pragma once
// The raster layer: bitmaps, device contexts and the drawing calls the
// player's windows use, over our own object tables.
//
// Threads: every function may be called from any thread. A DC is used by one
// thread at a time (as it holds the current pen, position and colours); a
// bitmap may be drawn into from several threads through different DCs, each
// call is atomic with respect to the bitmap it draws into. Text needs the
// Application (platform/ui/Application.h) to exist: CreateFont fails before.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dib.h"
#include "platform/ui/GdiTypes.h"

namespace varnel {

// ---- Bitmaps --------------------------------------------------------------
// A 32-bit bitmap, initially black. hdc is accepted for the familiar call shape
// and ignored: every bitmap has the one device format, also with a memory DC
// (there is no monochrome default). Null when the size is not 1..16384 each.
HBITMAP CreateCompatibleBitmap(HDC hdc, int32_t width, int32_t height);
// A bitmap holding a DIB's pixels (24 or 32 bits, either row order); null on
// a bad header or when bitsBytes is smaller than the pixels it describes.
HBITMAP CreateBitmapFromDib(const BITMAPINFO& info, const void* bits, size_t bitsBytes);
// A bitmap read from a PNG or BMP file; null when it cannot be read.
HBITMAP LoadBitmapFile(const std::string& path);
// The same from a PNG or BMP file's bytes in memory.
HBITMAP LoadBitmapMemory(const void* data, size_t bytes);
// A new bitmap holding a copy of bitmap's pixels.
HBITMAP CopyBitmap(HBITMAP bitmap);
// {0, 0} for a null or deleted bitmap.
SIZE GetBitmapSize(HBITMAP bitmap);
// The pixels as 0x00RRGGBB words, rows top-down; empty for a bad handle.
std::vector<uint32_t> GetBitmapPixels(HBITMAP bitmap);
// Writes the bitmap as a PNG file; false on a bad handle or write error.
bool SaveBitmapPng(HBITMAP bitmap, const std::string& path);
// Copies rows of a bitmap out as a DIB. With bits null only fills info's
// header (width, height as asked by the sign already in info or bottom-up,
// bit count 32 unless 24 was asked, biSizeImage) and returns the height.
// Otherwise writes `lines` rows starting at DIB row startScan in the format of
// info's header (24 or 32 bits, sign of biHeight = row order) and returns the
// number of rows written; bitsBytes bounds the write.
int32_t GetDIBits(HBITMAP bitmap, uint32_t startScan, uint32_t lines, void* bits, size_t bitsBytes, BITMAPINFO* info);

// ---- Objects --------------------------------------------------------------
// Pens of a width in pixels (0 draws as 1).
HPEN CreatePen(int style, int32_t width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH GetStockBrush(StockBrush which);
HPEN GetStockPen(StockPen which);
// The colour of a solid brush; false for a hollow brush or a bad handle.
bool GetBrushColour(HBRUSH brush, COLORREF* colour);
// height < 0: character height of -height pixels (use -MulDiv(points, 96, 72));
// height > 0: cell height (ascent + descent); 0: a default size. "Arial",
// "Tahoma", "Fixedsys" and a few other faces of the original platform map to
// the installed Liberation and DejaVu families.
HFONT CreateFont(int32_t height, int32_t width, int32_t escapement, int32_t orientation, int32_t weight,
                 uint32_t italic, uint32_t underline, uint32_t strikeOut, uint32_t charSet, uint32_t outPrecision,
                 uint32_t clipPrecision, uint32_t quality, uint32_t pitchAndFamily, std::u16string_view face);
// The family the layer draws a face with, e.g. "Liberation Sans" for "Arial".
std::string ResolvedFontFamily(HFONT font);
// A selected object is released when the DC lets go of it; deleting a stock
// object or a null handle does nothing. false for an unknown handle.
bool DeleteObject(HBITMAP object);
bool DeleteObject(HPEN object);
bool DeleteObject(HBRUSH object);
bool DeleteObject(HFONT object);

// ---- Device contexts ------------------------------------------------------
// A memory DC with a 1 x 1 default bitmap selected; hdc is ignored.
HDC CreateCompatibleDC(HDC hdc);
// Deletes a memory DC (window DCs are given back with ReleaseDC).
bool DeleteDC(HDC hdc);
// Select returns the object selected before, null on failure (a bad handle,
// or a bitmap into a window's DC).
HBITMAP SelectObject(HDC hdc, HBITMAP bitmap);
HPEN SelectObject(HDC hdc, HPEN pen);
HBRUSH SelectObject(HDC hdc, HBRUSH brush);
HFONT SelectObject(HDC hdc, HFONT font);
// LOGPIXELSX/Y: 96; HORZRES/VERTRES: the size of the DC's surface; BITSPIXEL 32.
int32_t GetDeviceCaps(HDC hdc, int index);
// Each returns the previous value (0 on a bad DC).
COLORREF SetTextColor(HDC hdc, COLORREF colour);
COLORREF SetBkColor(HDC hdc, COLORREF colour);
COLORREF GetTextColor(HDC hdc);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
// Only MM_TEXT is drawn; the mode is kept so that it can be restored.
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);

// ---- Blits ----------------------------------------------------------------
// Copies a rectangle; the part of the source outside its surface is skipped.
// Source and destination may be the same surface. Only SRCCOPY.
bool BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sourceX, int32_t sourceY,
            uint32_t rop);
// Stretches a rectangle with the destination DC's stretch mode.
bool StretchBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sourceX,
                int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, uint32_t rop);
// Stretches a rectangle of a 24- or 32-bit DIB with the DC's stretch mode.
// The source rectangle is in DIB coordinates: for a bottom-up DIB (biHeight >
// 0) sourceY counts rows from the picture's bottom row, for a top-down DIB
// from its top row. The source rectangle must lie inside the DIB and sizes be
// positive. bitsBytes, when not SIZE_MAX, bounds the rows read. Returns the
// number of source rows drawn, 0 on failure.
int32_t StretchDIBits(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                      int32_t sourceWidth, int32_t sourceHeight, const void* bits, const BITMAPINFO* info,
                      uint32_t usage, uint32_t rop, size_t bitsBytes = SIZE_MAX);
// Copies a rectangle except the pixels of the key colour, stretching to the
// nearest source pixel when the sizes differ.
bool TransparentBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sourceX,
                    int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, COLORREF key);

// ---- Shapes ---------------------------------------------------------------
// Fills [left, right) x [top, bottom).
bool FillRect(HDC hdc, const RECT& rect, HBRUSH brush);
// Outline with the current pen, inside with the current brush, as the box
// [left, right) x [top, bottom).
bool Rectangle(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom);
bool MoveToEx(HDC hdc, int32_t x, int32_t y, POINT* previous);
// Draws from the current position to (x, y) with the current pen, which then
// becomes the current position. Width 1: every pixel of the path except the
// end point. Wider pens cover width pixels across the path, centred (the
// extra pixel of an even width on the left/top side), and extend by the same
// amount beyond both ends, so that the four sides of a frame meet in full corners.
bool LineTo(HDC hdc, int32_t x, int32_t y);
bool SetPixel(HDC hdc, int32_t x, int32_t y, COLORREF colour);
// CLR_INVALID outside the surface.
COLORREF GetPixel(HDC hdc, int32_t x, int32_t y);

// ---- Text -----------------------------------------------------------------
// Lines are broken at CR/LF unless DT_SINGLELINE, and at words with
// DT_WORDBREAK. Vertical alignment applies to DT_SINGLELINE only. With
// DT_TABSTOP and no tab length in params, the bits 8..15 of format are the
// tab length and not flags (so DT_NOCLIP, DT_CALCRECT and DT_NOPREFIX cannot
// be combined with it); DrawTextEx with a tab length in params takes it from
// there and keeps those bits as flags. Tabs are expanded
// with DT_EXPANDTABS. The ellipsis flags shorten a line that does not fit with
// "...". DT_CALCRECT only measures: it sets rect's right and bottom. Returns
// the height of the text, 0 on failure.
int32_t DrawText(HDC hdc, std::u16string_view text, RECT* rect, uint32_t format);
int32_t DrawTextEx(HDC hdc, std::u16string_view text, RECT* rect, uint32_t format, DRAWTEXTPARAMS* params);
bool TextOut(HDC hdc, int32_t x, int32_t y, std::u16string_view text);
bool GetTextExtentPoint32(HDC hdc, std::u16string_view text, SIZE* size);

}  // namespace varnel
