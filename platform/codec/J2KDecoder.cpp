/*
 * Turns a raw JPEG 2000 codestream into 32-bit pixels with OpenJPEG. Each public call fills a
 * Request and hands it to Decode, which tests the declared size against the destination, reads the
 * header, tests the size again and narrows the decode to the components, resolution or area
 * wanted. Convert then chooses a colour interpretation and one of two pixel loops: a straight one
 * for plain 8-bit planes and a mapped one for the rest. The vectors columnMaps_ and areaPixels_
 * are scratch space overwritten from call to call, so calls on one decoder must not overlap.
 */
#include "platform/codec/J2KDecoder.h"

#include <openjpeg.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>

#include "platform/codec/J2KMemoryStream.h"
#include "platform/codec/J2KSizeMarker.h"
#include "platform/codec/VectorState.h"

namespace varnel {
namespace {

// One component as the conversion reads it.
struct Plane {
  const int32_t* data = nullptr;
  int width = 0;
  int height = 0;
  // One sample covers dx by dy canvas pixels; x0 and y0 are the plane's origin counted in its own
  // samples.
  int dx = 1;
  int dy = 1;
  int x0 = 0;
  int y0 = 0;
  int prec = 8;
  int64_t offset = 0;  // makes signed samples unsigned
};

// Any precision to 0..255: higher precisions drop low bits, lower ones scale up.
inline uint8_t To8(const Plane& p, int32_t sample) {
  int64_t v = static_cast<int64_t>(sample) + p.offset;
  // A 12-bit 4095 becomes 4095 >> 4 = 255, and a 4-bit 7 becomes 7 * 255 / 15 = 119, so full scale
  // maps to 255 at either end.
  if (p.prec > 8) v >>= (p.prec - 8);
  else if (p.prec < 8) v = v * 255 / ((int64_t{1} << p.prec) - 1);
  return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}

inline uint8_t Clamp8(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// One 32-bit store per pixel lets the compiler vectorise the loops below.
inline void Put(unsigned char* out, uint32_t r, uint32_t g, uint32_t b) {
  // Each channel must be at most 255 or it spills into its neighbour. Red 0x11, green 0x22, blue
  // 0x33 give 0x00112233, stored on a little-endian machine as 33 22 11 00.
  const uint32_t v = b | g << 8 | r << 16;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &v, 4);
  } else {
    const unsigned char bytes[4] = {static_cast<unsigned char>(b), static_cast<unsigned char>(g),
                                    static_cast<unsigned char>(r), 0};
    std::memcpy(out, bytes, 4);
  }
}

// Full-range YCbCr (ITU-R BT.601) in 16.16 fixed point.
inline void PutYcc(unsigned char* out, int y, int cb, int cr) {
  cb -= 128;
  cr -= 128;
  // The factors are 1.402, 0.344, 0.714 and 1.772 times 65536, and 32768 adds the half that
  // rounds. For y 76, cb 85, cr 255 the centred chroma is -43 and 127: red is 76 + 178 = 254,
  // while green and blue fall to 0 once clamped.
  Put(out, Clamp8(y + ((91881 * cr + 32768) >> 16)), Clamp8(y + ((-22554 * cb - 46802 * cr + 32768) >> 16)),
      Clamp8(y + ((116130 * cb + 32768) >> 16)));
}

// Used as a template argument, so the choice of colour is settled at compile time and costs
// nothing per pixel.
enum class Colour { Grey, Rgb, Ycc };

// Pictures written at full resolution with 8-bit unsigned samples: the plane
// index equals the pixel index.
template <Colour C>
void ConvertDirect(const Plane* planes, unsigned char* __restrict out, size_t pixels) {
  const int32_t* __restrict a = planes[0].data;
  // A grey picture has just planes[0] filled in, so b and c point there too and go unread.
  const int32_t* __restrict b = planes[C == Colour::Grey ? 0 : 1].data;
  const int32_t* __restrict c = planes[C == Colour::Grey ? 0 : 2].data;
  for (size_t i = 0; i < pixels; ++i, out += 4) {
    if constexpr (C == Colour::Grey) {
      const uint8_t v = Clamp8(a[i]);
      Put(out, v, v, v);
    } else if constexpr (C == Colour::Rgb) {
      Put(out, Clamp8(a[i]), Clamp8(b[i]), Clamp8(c[i]));
    } else {
      PutYcc(out, Clamp8(a[i]), Clamp8(b[i]), Clamp8(c[i]));
    }
  }
}

// Everything else: subsampled planes, other precisions, signed samples, offsets.
template <Colour C>
void ConvertMapped(const Plane* planes, int count, const int32_t* columnMaps, int64_t imageY0, unsigned char* out,
                   int width, int height) {
  for (int y = 0; y < height; ++y) {
    const int32_t* rows[3];
    for (int k = 0; k < count; ++k) {
      const Plane& p = planes[k];
      // Canvas row to plane row: with dy 2 and both origins 0, picture rows 4 and 5 both read
      // plane row 2. The clamp keeps the index inside the plane when the origins or sizes do not
      // divide evenly.
      const int64_t r = (imageY0 + y) / p.dy - p.y0;
      rows[k] = p.data + static_cast<size_t>(std::clamp<int64_t>(r, 0, p.height - 1)) * p.width;
    }
    for (int x = 0; x < width; ++x, out += 4) {
      if constexpr (C == Colour::Grey) {
        const uint8_t v = To8(planes[0], rows[0][columnMaps[x]]);
        Put(out, v, v, v);
      } else {
        const uint8_t a = To8(planes[0], rows[0][columnMaps[x]]);
        const uint8_t b = To8(planes[1], rows[1][columnMaps[width + x]]);
        const uint8_t c = To8(planes[2], rows[2][columnMaps[2 * width + x]]);
        if constexpr (C == Colour::Rgb) Put(out, a, b, c);
        else PutYcc(out, a, b, c);
      }
    }
  }
}

template <Colour C>
void ConvertAll(bool direct, const Plane* planes, int count, const int32_t* columnMaps, int64_t y0, unsigned char* out,
                int width, int height) {
  if (direct) ConvertDirect<C>(planes, out, static_cast<size_t>(width) * height);
  else ConvertMapped<C>(planes, count, columnMaps, y0, out, width, height);
}

// Whether a 32-bit picture of w x h fits: checked by division so that no product can overflow.
bool FitsDestination(uint64_t w, uint64_t h, size_t destinationSize) {
  // With 2359296 bytes there is room for 589824 pixels, so at width 1024 a height of 576 passes
  // and 577 fails. Testing w > 0 first also guards the division by w.
  return w > 0 && h > 0 && w <= INT_MAX && h <= INT_MAX && w <= destinationSize / 4 && h <= destinationSize / 4 / w;
}

}  // namespace

J2KDecoder::J2KDecoder() = default;
J2KDecoder::~J2KDecoder() = default;

int J2KDecoder::DecodeBuf(const unsigned char* source, int length, unsigned char* destination, int& width, int& height,
                          BITMAPINFO* info, size_t destinationSize) {
  return Decode(source, length, Request{}, destination, width, height, info, destinationSize, nullptr);
}

int J2KDecoder::DecodeReduced(const unsigned char* source, int length, int reduction, unsigned char* destination,
                              int& width, int& height, BITMAPINFO* info, size_t destinationSize, int* reduced) {
  Request request;
  request.reduction = std::max(reduction, 0);
  return Decode(source, length, request, destination, width, height, info, destinationSize, reduced);
}

int J2KDecoder::DecodeArea(const unsigned char* source, int length, int left, int top, int right, int bottom,
                           unsigned char* destination, size_t destinationSize, int& width, int& height) {
  // Decode recognises an area by right > left, so an empty rectangle let through here would decode
  // the whole picture instead.
  if (left < 0 || top < 0 || right <= left || bottom <= top) return kJ2KBadArguments;
  Request request;
  request.left = left;
  request.top = top;
  request.right = right;
  request.bottom = bottom;
  // Satisfies Decode's null check; the area path returns before info is written.
  BITMAPINFO info{};
  return Decode(source, length, request, destination, width, height, &info, destinationSize, nullptr);
}

int J2KDecoder::Decode(const unsigned char* source, int length, const Request& request, unsigned char* destination,
                       int& width, int& height, BITMAPINFO* info, size_t destinationSize, int* reduced) {
  // Cleared ahead of the first return, so a failed call reports 0 as well.
  if (reduced) *reduced = 0;
  if (!source || length <= 0 || !destination || !info) return kJ2KBadArguments;
  // The declared size is judged before the library sees it: its header read
  // sets up every tile the marker names (65535 x 65535 in 352-pixel tiles
  // took half a gigabyte and 300 ms to refuse afterwards).
  J2KDeclaredSize declared;
  if (!ReadJ2KDeclaredSize(source, static_cast<size_t>(length), declared)) return kJ2KHeaderError;
  const bool area = request.right > request.left;
  // An area needs full-width rows but just down to its bottom edge: 1920 x 1080 with bottom 300
  // takes 2304000 bytes and fits kJ2KDestinationBytes, though the whole picture would not.
  if (area) {
    if (declared.width < static_cast<uint64_t>(request.right) ||
        declared.height < static_cast<uint64_t>(request.bottom) ||
        !FitsDestination(declared.width, static_cast<uint64_t>(request.bottom), destinationSize))
      return kJ2KTooLarge;
  } else if (!FitsDestination(declared.width, declared.height, destinationSize)) {
    return kJ2KTooLarge;
  }
  if (!J2KDeclarationFitsBytes(declared, static_cast<size_t>(length))) return kJ2KHeaderError;
  ClearUpperVectorState();

  // OpenJPEG 2.5 cannot restart a codec on a second codestream: each picture
  // gets a fresh one (its set-up costs microseconds against milliseconds of decoding).
  OpjCodec codec(opj_create_decompress(OPJ_CODEC_J2K));
  if (!codec) return kJ2KMemoryError;
  SilenceJ2KCodec(codec.get());
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(codec.get(), &parameters)) return kJ2KMemoryError;
  // A truncated picture is a failure, not a picture with grey tiles.
  opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE);
  // Its worker threads only slow pictures of this size down.
  opj_codec_set_threads(codec.get(), 0);

  J2KMemorySource memory{source, static_cast<size_t>(length), 0};
  OpjStream stream = OpenJ2KReadStream(memory);
  if (!stream) return kJ2KMemoryError;

  opj_image_t* rawImage = nullptr;
  const bool headerRead = opj_read_header(stream.get(), codec.get(), &rawImage);
  // Owned before the result is tested, so the early returns below release the image too.
  OpjImage image(rawImage);
  if (!headerRead || !image || image->numcomps < 1 || !image->comps) return kJ2KHeaderError;
  // The bounds are unsigned: without this test the subtractions below could wrap to huge sizes.
  if (image->x1 <= image->x0 || image->y1 <= image->y0) return kJ2KHeaderError;
  const uint64_t w = image->x1 - image->x0;
  const uint64_t h = image->y1 - image->y0;
  // Conversion writes by the size the library parsed, not the one read from the marker, so a whole
  // picture is tested again with it.
  if (!area && !FitsDestination(w, h, destinationSize)) return kJ2KTooLarge;
  if (area && (w < static_cast<uint64_t>(request.right) || h < static_cast<uint64_t>(request.bottom)))
    return kJ2KTooLarge;

  // One or two components show the first as grey; with four, the fourth is ignored.
  const int used = image->numcomps >= 3 ? 3 : 1;
  bool fullPlanes = image->x0 == 0 && image->y0 == 0;
  for (int k = 0; k < used; ++k) {
    const opj_image_comp_t& c = image->comps[k];
    // Convert divides by dx and dy and shifts by amounts taken from prec, so zero steps and
    // precisions outside 1..31 must stop here.
    if (c.prec < 1 || c.prec > 31 || c.dx < 1 || c.dy < 1) return kJ2KUnsupported;
    fullPlanes = fullPlanes && c.dx == 1 && c.dy == 1;
  }
  // Planes never shown are never decoded: each would take a picture's worth of samples.
  if (image->numcomps > static_cast<OPJ_UINT32>(used)) {
    static constexpr OPJ_UINT32 kShown[] = {0, 1, 2};
    if (!opj_set_decoded_components(codec.get(), static_cast<OPJ_UINT32>(used), kShown, OPJ_FALSE))
      return kJ2KUnsupported;
  }

  // A reduced decode's planes are read as whole pictures of their own size:
  // only unsampled planes from the canvas's origin line up with that.
  int reduction = fullPlanes && !area ? std::min(request.reduction, 5) : 0;
  // A codestream with too few resolution levels makes the library refuse the factor, so it is
  // lowered until one is accepted. At 0 nothing is set and the picture decodes whole.
  while (reduction > 0 && !opj_set_decoded_resolution_factor(codec.get(), static_cast<OPJ_UINT32>(reduction)))
    --reduction;
  // The request counts from the picture's top left corner, the library from the canvas origin,
  // hence the added x0 and y0. This must follow the header read and precede the decode.
  if (area && !opj_set_decode_area(codec.get(), image.get(), static_cast<OPJ_INT32>(image->x0) + request.left,
                                   static_cast<OPJ_INT32>(image->y0) + request.top,
                                   static_cast<OPJ_INT32>(image->x0) + request.right,
                                   static_cast<OPJ_INT32>(image->y0) + request.bottom))
    return kJ2KDecodeError;

  if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
    return kJ2KDecodeError;

  // These come from the bounds saved before the area was set, because setting it narrows the
  // image's own bounds to the area.
  const int wholeWidth = static_cast<int>(w);
  const int wholeHeight = static_cast<int>(h);
  if (area) {
    const int areaWidth = request.right - request.left;
    const int areaHeight = request.bottom - request.top;
    const size_t rowBytes = static_cast<size_t>(wholeWidth) * 4;
    // The area is converted tightly packed, then copied row by row into the whole-picture layout.
    // In a picture 352 wide, an area at left 16, top 8 starts at byte 8 * 1408 + 64 = 11328.
    areaPixels_.resize(static_cast<size_t>(areaWidth) * areaHeight * 4);
    if (int rc = Convert(*image, areaPixels_.data(), areaWidth, areaHeight); rc != kJ2KOk) return rc;
    // Clearing waits until conversion has succeeded, so a damaged area leaves destination as it
    // was. Rows from bottom onwards are not touched.
    std::memset(destination, 0, rowBytes * static_cast<size_t>(request.bottom));
    for (int y = 0; y < areaHeight; ++y)
      std::memcpy(destination + static_cast<size_t>(request.top + y) * rowBytes + static_cast<size_t>(request.left) * 4,
                  areaPixels_.data() + static_cast<size_t>(y) * areaWidth * 4, static_cast<size_t>(areaWidth) * 4);
    width = wholeWidth;
    height = wholeHeight;
    return kJ2KOk;
  }

  // After a reduced decode the image bounds still give the full canvas, so the size comes from the
  // first plane: width 101 at reduction 1 is 51.
  const int pictureWidth = reduction > 0 ? static_cast<int>(image->comps[0].w) : wholeWidth;
  const int pictureHeight = reduction > 0 ? static_cast<int>(image->comps[0].h) : wholeHeight;
  if (int rc = Convert(*image, destination, pictureWidth, pictureHeight); rc != kJ2KOk) return rc;

  const BITMAPINFO result = TopDown32Info(pictureWidth, pictureHeight);
  std::memcpy(info, &result, sizeof(result));
  width = pictureWidth;
  height = pictureHeight;
  if (reduced) *reduced = reduction;
  return kJ2KOk;
}

int J2KDecoder::Convert(const opj_image& image, unsigned char* destination, int width, int height) {
  const int count = image.numcomps >= 3 ? 3 : 1;
  Plane planes[3];
  bool direct = true;
  for (int k = 0; k < count; ++k) {
    const opj_image_comp_t& c = image.comps[k];
    if (!c.data || c.w == 0 || c.h == 0 || c.w > INT_MAX || c.h > INT_MAX) return kJ2KDecodeError;
    Plane& p = planes[k];
    p.data = c.data;
    p.width = static_cast<int>(c.w);
    p.height = static_cast<int>(c.h);
    p.dx = static_cast<int>(c.dx);
    p.dy = static_cast<int>(c.dy);
    p.x0 = static_cast<int>(std::min<OPJ_UINT32>(c.x0, INT_MAX));
    p.y0 = static_cast<int>(std::min<OPJ_UINT32>(c.y0, INT_MAX));
    p.prec = static_cast<int>(c.prec);
    // Signed 8-bit samples run from -128 to 127; adding 128 moves them to 0..255.
    p.offset = c.sgnd ? (int64_t{1} << (c.prec - 1)) : 0;
    // A single plane that differs in size, step, precision or sign sends the whole picture through
    // the mapped loop. Reduced planes still qualify, since width and height are then their own
    // size.
    direct = direct && c.dx == 1 && c.dy == 1 && p.width == width && p.height == height && c.prec == 8 && !c.sgnd;
  }

  Colour colour = Colour::Grey;
  if (count == 3) {
    // A raw codestream names no colour space; chroma planes sampled more
    // coarsely than the first one only make sense as YCbCr.
    const bool subsampledChroma = planes[1].dx != planes[0].dx || planes[1].dy != planes[0].dy ||
                                  planes[2].dx != planes[0].dx || planes[2].dy != planes[0].dy;
    // Declared sYCC is taken as such, and declared sRGB overrides the sampling hint. With no
    // colour space named, steps of 1, 2, 2 mean YCbCr and equal steps mean RGB.
    colour = image.color_space == OPJ_CLRSPC_SYCC || (subsampledChroma && image.color_space != OPJ_CLRSPC_SRGB)
                 ? Colour::Ycc
                 : Colour::Rgb;
  }

  if (!direct) {
    // One run of width entries per plane, plane k starting at k * width, so the division is done
    // once per column and not once per pixel.
    columnMaps_.resize(static_cast<size_t>(count) * width);
    for (int k = 0; k < count; ++k) {
      const Plane& p = planes[k];
      int32_t* map = columnMaps_.data() + static_cast<size_t>(k) * width;
      for (int x = 0; x < width; ++x) {
        // With image.x0 3, dx 2 and plane origin 2, x = 0 gives 3 / 2 - 2 = -1, clamped to 0, and
        // x = 1 gives 4 / 2 - 2 = 0.
        const int64_t column = (static_cast<int64_t>(image.x0) + x) / p.dx - p.x0;
        map[x] = static_cast<int32_t>(std::clamp<int64_t>(column, 0, p.width - 1));
      }
    }
  }
  const int64_t y0 = image.y0;
  // For a direct picture this may be null or hold an earlier picture's columns; ConvertDirect does
  // not take it.
  const int32_t* maps = columnMaps_.data();
  switch (colour) {
    case Colour::Grey: ConvertAll<Colour::Grey>(direct, planes, count, maps, y0, destination, width, height); break;
    case Colour::Rgb: ConvertAll<Colour::Rgb>(direct, planes, count, maps, y0, destination, width, height); break;
    case Colour::Ycc: ConvertAll<Colour::Ycc>(direct, planes, count, maps, y0, destination, width, height); break;
  }
  return kJ2KOk;
}

}  // namespace varnel
