/*
 * Decodes JPEGs held in memory into a caller's pixel buffer with TurboJPEG, through calls that
 * share one properties record. ijlInit puts a decoder handle into the record, ijlRead needs that
 * handle and either reports the picture's size and channels or decodes it, whole or reduced, and
 * ijlFree destroys it. A decode reads the header afresh and checks the record's size, colour and
 * buffer against it before writing a pixel. Decoder warnings count as success, and failures come
 * back as codes.
 */
#include "platform/codec/Ijl.h"

#include <turbojpeg.h>

#include <climits>
#include <cstring>

#include "platform/codec/VectorState.h"

namespace varnel {
namespace {

struct JpegHeader {
  int width = 0;
  int height = 0;
  int channels = 0;
};

// Fills header only when it returns IJL_OK. The channel count is that of the JPEG's own colour
// space, not of the output asked for.
int ReadHeader(tjhandle handle, const JPEG_CORE_PROPERTIES& p, JpegHeader& header) {
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  // A warning (an odd JFIF version, say) still leaves a readable header: the
  // pictures of damaged channels are shown, as the picture decode shows them.
  if (tjDecompressHeader3(handle, p.JPGBytes, static_cast<unsigned long>(p.JPGSizeBytes), &width, &height, &subsampling,
                          &colorspace) != 0 &&
      tjGetErrorCode(handle) != TJERR_WARNING)
    return IJL_HEADER_ERROR;
  switch (colorspace) {
    case TJCS_GRAY: header.channels = 1; break;
    case TJCS_RGB:
    case TJCS_YCbCr: header.channels = 3; break;
    case TJCS_CMYK:
    case TJCS_YCCK: header.channels = 4; break;
    default: return IJL_HEADER_ERROR;
  }
  if (width <= 0 || height <= 0) return IJL_HEADER_ERROR;
  header.width = width;
  header.height = height;
  return IJL_OK;
}

// ReadHeader yields 1, 3 or 4 channels, so the 0 for an unknown colour matches none of them and
// the read is refused as unsupported.
int ChannelsOfJpegColor(int color) {
  switch (color) {
    case IJL_G: return 1;
    case IJL_YCBCR: return 3;
    case IJL_YCBCRA_FPX: return 4;
    default: return 0;
  }
}

// Four-channel JPEGs carry ink values (the decoder has already undone a YCCK
// transform); colour = 255 - ink, the fourth component is the alpha.
void InkToRgba(uint8_t* bytes, int width, int height, size_t pitch) {
  for (int y = 0; y < height; ++y) {
    uint8_t* p = bytes + static_cast<size_t>(y) * pitch;
    // The fourth byte of each pixel stays as decoded, and row padding is passed over by way of the
    // pitch.
    for (int x = 0; x < width; ++x, p += 4) {
      p[0] = static_cast<uint8_t>(255 - p[0]);
      p[1] = static_cast<uint8_t>(255 - p[1]);
      p[2] = static_cast<uint8_t>(255 - p[2]);
    }
  }
}

// halvings: 0 (whole) to 3 (an eighth).
int ReadWholeImage(tjhandle handle, JPEG_CORE_PROPERTIES& p, int halvings) {
  JpegHeader header;
  if (int rc = ReadHeader(handle, p, header); rc != IJL_OK) return rc;
  if (!p.DIBBytes) return IJL_BAD_PROPERTIES;
  // TJSCALED rounds up: a picture 101 wide with halvings 2 has the factor 1/4 and comes out 26
  // wide, which is what DIBWidth must then say.
  const tjscalingfactor factor{1, 1 << halvings};
  header.width = TJSCALED(header.width, factor);
  header.height = TJSCALED(header.height, factor);
  // The output must have the picture's (scaled) size.
  if (p.DIBWidth != header.width || p.DIBHeight == INT32_MIN ||
      (p.DIBHeight < 0 ? -p.DIBHeight : p.DIBHeight) != header.height)
    return IJL_BAD_LAYOUT;
  if (ChannelsOfJpegColor(p.JPGColor) != header.channels) return IJL_UNSUPPORTED;

  int pixelFormat = 0;
  bool ink = false;
  // Grey and three-channel pictures go to BGR with three or four bytes a pixel, the fourth being
  // filler. Four-channel ones go only to RGBA: they are decoded as CMYK and inverted in place
  // afterwards.
  if (p.DIBColor == IJL_BGR && p.DIBChannels == 3 && header.channels != 4) {
    pixelFormat = TJPF_BGR;
  } else if (p.DIBColor == IJL_BGR && p.DIBChannels == 4 && header.channels != 4) {
    pixelFormat = TJPF_BGRX;
  } else if (p.DIBColor == IJL_RGBA_FPX && p.DIBChannels == 4 && header.channels == 4) {
    pixelFormat = TJPF_CMYK;
    ink = true;
  } else {
    return IJL_UNSUPPORTED;
  }

  if (p.DIBPadBytes < 0) return IJL_BAD_LAYOUT;
  // Worked out in 64 bits so that a wide picture cannot overflow. 101 pixels of 3 channels with 1
  // pad byte give 303 bytes of pixels and a pitch of 304.
  const uint64_t rowBytes = static_cast<uint64_t>(header.width) * p.DIBChannels;
  const uint64_t pitch = rowBytes + static_cast<uint64_t>(p.DIBPadBytes);
  // The decoder takes the pitch as an int.
  if (pitch > INT_MAX) return IJL_BAD_LAYOUT;
  // pitch < 2^31 and height < 2^31: the product fits in 64 bits.
  if (pitch * static_cast<uint64_t>(header.height) > p.DIBSizeBytes) return IJL_BUFFER_TOO_SMALL;

  // A negative DIBHeight asks for the bottom row first in memory. TJFLAG_LIMITSCANS makes the
  // decoder fail on progressive files with an extreme number of scans, which could keep it busy
  // for very long.
  const int flags = TJFLAG_LIMITSCANS | (p.DIBHeight < 0 ? TJFLAG_BOTTOMUP : 0);
  if (tjDecompress2(handle, p.JPGBytes, static_cast<unsigned long>(p.JPGSizeBytes), p.DIBBytes, header.width,
                    static_cast<int>(pitch), header.height, pixelFormat, flags) != 0) {
    // A warning means damaged entropy data that the decoder filled in: the
    // picture is complete and worth showing.
    if (tjGetErrorCode(handle) != TJERR_WARNING) return IJL_DECODE_ERROR;
  }
  // The decoder writes only the pixels of a row, so without this the padding would keep whatever
  // the buffer held before.
  if (p.DIBPadBytes > 0) {
    for (int y = 0; y < header.height; ++y)
      std::memset(p.DIBBytes + y * pitch + rowBytes, 0, static_cast<size_t>(p.DIBPadBytes));
  }
  if (ink) InkToRgba(p.DIBBytes, header.width, header.height, static_cast<size_t>(pitch));
  return IJL_OK;
}

}  // namespace

int ijlInit(JPEG_CORE_PROPERTIES* jcprops) {
  if (!jcprops) return IJL_BAD_PROPERTIES;
  jcprops->decoder = tjInitDecompress();
  return jcprops->decoder ? IJL_OK : IJL_MEMORY_ERROR;
}

int ijlFree(JPEG_CORE_PROPERTIES* jcprops) {
  if (!jcprops) return IJL_BAD_PROPERTIES;
  if (jcprops->decoder) tjDestroy(static_cast<tjhandle>(jcprops->decoder));
  // With the handle cleared, a second ijlFree destroys nothing and a later ijlRead answers
  // IJL_NOT_INITIALISED.
  jcprops->decoder = nullptr;
  return IJL_OK;
}

int ijlRead(JPEG_CORE_PROPERTIES* jcprops, int mode) {
  if (!jcprops) return IJL_BAD_PROPERTIES;
  if (!jcprops->decoder) return IJL_NOT_INITIALISED;
  // The size is cast to an unsigned type for the decoder, where a negative one would become huge.
  if (!jcprops->JPGBytes || jcprops->JPGSizeBytes <= 0) return IJL_BAD_PROPERTIES;
  auto handle = static_cast<tjhandle>(jcprops->decoder);
  switch (mode) {
    // Needs no output buffer, so a caller can learn the size first and allocate to fit.
    case IJL_JBUFF_READPARAMS: {
      JpegHeader header;
      if (int rc = ReadHeader(handle, *jcprops, header); rc != IJL_OK) return rc;
      jcprops->JPGWidth = header.width;
      jcprops->JPGHeight = header.height;
      jcprops->JPGChannels = header.channels;
      return IJL_OK;
    }
    case IJL_JBUFF_READWHOLEIMAGE:
    case IJL_JBUFF_READONEHALF:
    case IJL_JBUFF_READONEQUARTER:
    case IJL_JBUFF_READONEEIGHTH:
      ClearUpperVectorState();
      // Relies on the three reduced modes having consecutive values: half, quarter and eighth
      // become 1, 2 and 3 halvings, that is denominators of 2, 4 and 8.
      return ReadWholeImage(handle, *jcprops, mode == IJL_JBUFF_READWHOLEIMAGE ? 0 : mode - IJL_JBUFF_READONEHALF + 1);
    default: return IJL_BAD_MODE;
  }
}

}  // namespace varnel
