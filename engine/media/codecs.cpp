/*
 * Turns PNG and WAV bytes into pixels and samples, and back. The readers check a header against
 * the size limits before anything large is allocated, and the decoders build on that check. A PNG
 * wanted at its own size is first tried in one pass with libdeflate; whatever that declines, and
 * each real scaling, goes row by row through libpng into the resampler. Broken input gives an
 * empty result, with a message where the caller passed a place for one, while memory that runs out
 * during PNG decoding is thrown as std::bad_alloc.
 */
#include "engine/media/codecs.h"

#include <libdeflate.h>
#include <png.h>

#include "engine/media/resampler.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace engine::codecs {
namespace {

// Returns false so that it can stand before a comma: "return Fail(...), std::nullopt" sets the
// message and yields the empty optional. A null error is allowed.
bool Fail(std::string* error, const char* what) {
  if (error) *error = what;
  return false;
}

// Whether a message of the PNG or zlib library says that memory ran out ("Out of memory",
// "insufficient memory", "Insufficient memory to read chunk").
bool SaysOutOfMemory(const char* message) {
  return message && (std::strstr(message, "memory") != nullptr || std::strstr(message, "Memory") != nullptr);
}

// Each byte is widened to unsigned before its shift; as a plain int, a first byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t Be32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

// ---- the whole picture in one pass ------------------------------------------------------------

// The PNG filters undone for one row of 4-byte pixels, given the row above undone (zeros for
// the first).
bool Unfilter(int filter, uint8_t* row, const uint8_t* above, size_t n) {
  // The left neighbour of a byte is 4 back, the same channel of the previous pixel, and sums wrap
  // modulo 256 as the format demands. Rows are undone from left to right because the left
  // neighbour must already be undone.
  switch (filter) {
    case 0: return true;
    case 1:
      // Starts at 4: the first pixel has no left neighbour, which counts as 0.
      for (size_t i = 4; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - 4]);
      return true;
    case 2:
      for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + above[i]);
      return true;
    case 3:
      // The sum is made in int, so 200 and 100 average to 150 instead of wrapping at 256 first.
      for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + ((i >= 4 ? row[i - 4] : 0) + above[i]) / 2);
      return true;
    case 4:
      for (size_t i = 0; i < n; ++i) {
        // Left, above and above-left. The prediction is whichever lies nearest to a + b - c, with
        // ties going to a, then b. For a = 10, b = 20, c = 12 the distances are 8, 2 and 6, so b
        // is taken.
        const int a = i >= 4 ? row[i - 4] : 0, b = above[i], c = i >= 4 ? above[i - 4] : 0;
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        row[i] = static_cast<uint8_t>(row[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
      }
      return true;
    default: return false;
  }
}

// A picture of 8-bit RGBA rows, not interlaced (what the build packs), decoded whole at its
// own size: its compressed rows gathered and inflated at once into the memory of the result,
// each row then turned in place into premultiplied ARGB (a row's pixels start past where its
// result goes, so each is read before it is written over). libpng inflates a byte at a time,
// which for a drawn picture's long runs of one colour is most of a decoding. Nothing for any
// other picture, and for anything unusual (a broken chunk, a short stream): the caller reads
// it with libpng, which says what is wrong.
std::optional<ArgbImage> DecodeWholeRgba(std::string_view bytes, const PngInfo& info) {
  // The fixed offsets below rely on ReadPngInfo having accepted these bytes, which guarantees at
  // least 33 of them.
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t size = bytes.size();
  // The header: its length, 8-bit RGBA, deflate, the standard filters, no interlacing.
  if (Be32(p + 8) != 13 || p[24] != 8 || p[25] != 6 || p[26] != 0 || p[27] != 0 || p[28] != 0) return std::nullopt;
  std::string stream;
  bool ended = false, inData = false, dataDone = false;
  // A chunk is a 4-byte length, a 4-byte type, the content and a 4-byte CRC, so 12 bytes besides
  // its content. The first follows the 8-byte signature.
  for (size_t at = 8; at + 12 <= size && !ended;) {
    const uint32_t length = Be32(p + at);
    // Compared by subtraction, which cannot wrap because at + 12 <= size; adding a huge length to
    // the offset could.
    if (length > size - at - 12) return std::nullopt;
    const uint8_t* type = p + at + 4;
    // The CRC covers the type and the content but not the length field, hence length + 4.
    if (static_cast<uint32_t>(libdeflate_crc32(0, type, length + 4)) != Be32(p + at + 8 + length)) return std::nullopt;
    const bool data = std::memcmp(type, "IDAT", 4) == 0;
    if (data) {
      // The IDAT chunks must follow one another; one that comes after another kind of chunk ends
      // this attempt.
      if (dataDone) return std::nullopt;
      stream.append(reinterpret_cast<const char*>(type + 4), length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
    } else if (at != 8 && (type[0] & 0x20) == 0 && std::memcmp(type, "PLTE", 4) != 0) {
      return std::nullopt;  // a critical chunk this reading does not know
    }
    if (inData && !data) dataDone = true;
    inData = data;
    at += size_t{length} + 12;
  }
  if (!ended || stream.empty()) return std::nullopt;
  const size_t w = static_cast<size_t>(info.width), h = static_cast<size_t>(info.height);
  // Each inflated row is a filter byte followed by 4 * w bytes of pixels. A 2 x 3 picture has a
  // stride of 9 and 27 bytes in all, so the buffer starts with 7 words and is cut to 6 at the end.
  const size_t stride = 4 * w + 1, total = stride * h;
  ArgbImage out;
  out.width = info.width;
  out.height = info.height;
  out.argb.resize((total + 3) / 4);
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(libdeflate_alloc_decompressor(),
                                                                                        libdeflate_free_decompressor);
  if (!inflater) throw std::bad_alloc();
  auto* raw = reinterpret_cast<uint8_t*>(out.argb.data());
  size_t inflated = 0;
  // The output has room for exactly total bytes, so a stream that inflates to more fails, and the
  // length test catches one that gives fewer.
  if (libdeflate_zlib_decompress(inflater.get(), stream.data(), stream.size(), raw, total, &inflated) !=
          LIBDEFLATE_SUCCESS ||
      inflated != total)
    return std::nullopt;
  // The row above, kept undone where the next row's filter reads it.
  std::vector<uint8_t> above(4 * w, 0);
  for (size_t y = 0; y < h; ++y) {
    // Skips the filter byte, which is then row[-1].
    uint8_t* row = raw + y * stride + 1;
    if (!Unfilter(row[-1], row, above.data(), 4 * w)) return std::nullopt;
    // Must come before the premultiplying, which writes over this row. Filters 0 and 1 do not look
    // at the row above, so the copy is skipped for them.
    if (y + 1 < h && raw[(y + 1) * stride] >= 2) std::memcpy(above.data(), row, 4 * w);
    // The result of row y ends at byte 4 * w * (y + 1), short of the next row's filter byte at (4
    // * w + 1) * (y + 1), so rows still to come stay intact.
    PremultiplyRgbaRow(out.argb.data() + y * w, row, info.width);
  }
  out.argb.resize(w * h);
  return out;
}

}  // namespace

std::optional<PngInfo> ReadPngInfo(std::string_view bytes, std::string* error) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  // 33 bytes are the signature (8) and the whole header chunk (4 + 4 + 13 + 4).
  if (bytes.size() < 33 || std::memcmp(p, kSignature, 8) != 0) return Fail(error, "not a PNG file"), std::nullopt;
  if (std::memcmp(p + 12, "IHDR", 4) != 0) return Fail(error, "PNG file without a header chunk"), std::nullopt;
  PngInfo info{static_cast<int>(Be32(p + 16)), static_cast<int>(Be32(p + 20))};
  // A side of 2^31 or more turns negative in the cast and is refused here. Both limits count: 8192
  // x 2048 just passes, while 8192 x 8192 has allowed sides but too many pixels. The product is
  // taken in 64 bits so it cannot overflow.
  if (info.width <= 0 || info.height <= 0 || info.width > kMaxPictureSide || info.height > kMaxPictureSide ||
      int64_t{info.width} * info.height > kMaxPicturePixels)
    return Fail(error, "PNG size out of range"), std::nullopt;
  return info;
}

std::optional<RgbaImage> DecodePng(std::string_view bytes, std::string* error) {
  if (!ReadPngInfo(bytes, error)) return std::nullopt;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    png_image_free(&image);
    // The message is an array inside image itself, so it is still readable after png_image_free.
    if (SaysOutOfMemory(image.message)) throw std::bad_alloc();
    if (error) *error = image.message;
    return std::nullopt;
  }
  if (image.width > unsigned(kMaxPictureSide) || image.height > unsigned(kMaxPictureSide) ||
      int64_t{image.width} * image.height > kMaxPicturePixels) {
    if (error) *error = "PNG size out of range";
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  // image has no destructor, so the library's memory must be released by hand if the allocation
  // throws.
  try {
    out.rgba.resize(PNG_IMAGE_SIZE(image));
  } catch (...) {
    png_image_free(&image);
    throw;
  }
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    if (SaysOutOfMemory(image.message)) throw std::bad_alloc();
    if (error) *error = image.message;
    return std::nullopt;
  }
  return out;
}

namespace {

// Shared by the read and error callbacks, which libpng hands a pointer to it. The message is a
// fixed array, so recording an error needs no allocation.
struct PngReader {
  const unsigned char* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  char message[160] = {};
  bool outOfMemory = false;  // the library's own allocation failed: not the picture's fault
};

void ReadBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
  // pos never passes size, so the subtraction cannot wrap.
  if (r->size - r->pos < n) png_error(png, "PNG file cut short");
  std::memcpy(out, r->data + r->pos, n);
  r->pos += n;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* r = static_cast<PngReader*>(png_get_error_ptr(png));
  // Copied before the jump, which abandons the library's stack frames and any message text built
  // in them.
  std::snprintf(r->message, sizeof r->message, "%s", message ? message : "PNG file not readable");
  r->outOfMemory = SaysOutOfMemory(message);
  std::longjmp(png_jmpbuf(png), 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

}  // namespace

std::optional<ArgbImage> DecodePngScaled(std::string_view bytes, int width, int height, std::string* error) {
  const auto info = ReadPngInfo(bytes, error);
  if (!info) return std::nullopt;
  // Each side is settled on its own: a 100 x 50 picture asked for at 200 x 20 comes out at 100 x
  // 20.
  const int outW = width < 1 || width > info->width ? info->width : width;
  const int outH = height < 1 || height > info->height ? info->height : height;
  // An empty result here is not an error; libpng then reads the same bytes from the start.
  if (outW == info->width && outH == info->height)
    if (auto whole = DecodeWholeRgba(bytes, *info)) return whole;
  // Everything with a destructor lives before the jump point: an error jumps back over the
  // reading, never out of this function.
  PngReader reader;
  reader.data = reinterpret_cast<const unsigned char*>(bytes.data());
  reader.size = bytes.size();
  ArgbImage out;
  Resampler resampler;
  std::vector<uint8_t> row;
  std::vector<uint8_t> whole;  // an interlaced picture is read whole first
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, OnPngError, OnPngWarning);
  png_infop pinfo = png ? png_create_info_struct(png) : nullptr;
  if (!pinfo) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    throw std::bad_alloc();  // the caller gives memory back and tries again later
  }
  // The reader goes whichever way this ends: an error's jump, a return, an allocation of ours
  // that throws.
  struct Reader {
    png_structp* png;
    png_infop* info;
    ~Reader() { png_destroy_read_struct(png, info, nullptr); }
  } owner{&png, &pinfo};
  // Zero on the first pass; png_error, from the library or from the checks below, comes back here
  // with 1.
  if (setjmp(png_jmpbuf(png))) {
    if (reader.outOfMemory) throw std::bad_alloc();
    if (error) *error = reader.message;
    return std::nullopt;
  }
  png_set_read_fn(png, &reader, ReadBytes);
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
#if defined(PNG_IGNORE_ADLER32)
  // Each chunk's CRC checks the compressed bytes, which fix the inflated ones: summing those
  // again (every byte of the picture) would only cost time.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  png_read_info(png, pinfo);
  const png_uint_32 w = png_get_image_width(png, pinfo), h = png_get_image_height(png, pinfo);
  // The resampler and the output are sized from info while rows are read by libpng's size, so the
  // two must agree.
  if (w != static_cast<png_uint_32>(info->width) || h != static_cast<png_uint_32>(info->height))
    png_error(png, "PNG size out of range");
  const int type = png_get_color_type(png, pinfo);
  // These transforms bring every colour type to 8-bit, 4-byte pixels: palettes, low-depth greys
  // and transparency entries are expanded, 16-bit channels cut to 8, and missing alpha filled with
  // 0xFF.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_bgr(png);  // b, g, r, a: the bytes of an ARGB word
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (!(type & PNG_COLOR_MASK_ALPHA)) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  // Applies the transforms to the stored info, so the row size checked next is that of the
  // converted rows. The row buffers hold exactly 4 bytes a pixel.
  png_read_update_info(png, pinfo);
  if (png_get_rowbytes(png, pinfo) != static_cast<size_t>(w) * 4) png_error(png, "PNG rows of an unexpected size");
  resampler.Start(info->width, info->height, outW, outH, out);
  if (passes > 1) whole.resize(static_cast<size_t>(w) * h * 4);
  row.resize(static_cast<size_t>(w) * 4);
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < h; ++y) {
      // An interlaced picture goes over its rows several times, each pass adding pixels to what
      // earlier ones left in the same place. Its rows are complete after the last pass, and reach
      // the resampler then.
      uint8_t* dst = passes > 1 ? whole.data() + static_cast<size_t>(y) * w * 4 : row.data();
      png_read_row(png, dst, nullptr);
      if (passes == 1) resampler.AddRow(static_cast<int>(y), dst);
    }
  if (passes > 1)
    for (png_uint_32 y = 0; y < h; ++y)
      resampler.AddRow(static_cast<int>(y), whole.data() + static_cast<size_t>(y) * w * 4);
  return out;
}

namespace {

void WriteBytes(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
void FlushBytes(png_structp) {}
// No text is kept, because the encoder reports failure by an empty string alone.
[[noreturn]] void OnPngWriteError(png_structp png, png_const_charp) { std::longjmp(png_jmpbuf(png), 1); }

// Writes 8-bit RGBA without interlacing, the form DecodeWholeRgba accepts. With filter 0 on every
// row, that decoder has nothing to undo and no row above to copy.
std::string EncodeUnfiltered(const RgbaImage& in) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngWriteError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  // An error while writing lands here; the partial output is dropped so that the caller sees an
  // empty string.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return out;
  }
  png_set_write_fn(png, &out, WriteBytes, FlushBytes);
  png_set_IHDR(png, info, static_cast<png_uint_32>(in.width), static_cast<png_uint_32>(in.height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < in.height; ++y)
    png_write_row(png, const_cast<png_bytep>(in.rgba.data() + static_cast<size_t>(y) * in.width * 4));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

std::string EncodePng(const RgbaImage& in, PngPacking packing) {
  // The buffer must match the size exactly, 16 bytes for 2 x 2, since the encoders read rows by
  // width and height without looking at its length.
  if (in.width <= 0 || in.height <= 0 || in.rgba.size() != size_t(in.width) * in.height * 4) return {};
  if (packing == PngPacking::FastToDecode) return EncodeUnfiltered(in);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(in.width);
  image.height = static_cast<png_uint_32>(in.height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no buffer the call just reports the size needed; the second call writes, and size then
  // holds the bytes used.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, in.rgba.data(), 0, nullptr)) return {};
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, in.rgba.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

std::optional<WavInfo> ReadWavInfo(std::string_view bytes, std::string* error) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
    return Fail(error, "not a WAV file"), std::nullopt;
  WavInfo info;
  int format = 0;
  bool haveFormat = false;
  size_t pos = 12;
  // Walks the chunks, each a 4-byte name and a 4-byte length before its body. Unknown ones are
  // skipped, and the walk stops at the first data chunk.
  while (pos + 8 <= bytes.size()) {
    const uint32_t size = Le32(p + pos + 4);
    const size_t body = pos + 8;
    if (size > bytes.size() - body) return Fail(error, "WAV chunk runs past the end of the file"), std::nullopt;
    if (std::memcmp(p + pos, "fmt ", 4) == 0) {
      if (size < 16) return Fail(error, "WAV format chunk too short"), std::nullopt;
      format = Le16(p + body);
      info.channels = Le16(p + body + 2);
      info.frequency = static_cast<int>(Le32(p + body + 4));
      info.bitsPerSample = Le16(p + body + 14);
      // The real format code is the first two bytes of the sub-format at offset 24, so the chunk
      // must have at least 26 bytes.
      if (format == 0xFFFE && size >= 26) format = Le16(p + body + 24);  // extensible: sub-format
      haveFormat = true;
    } else if (std::memcmp(p + pos, "data", 4) == 0) {
      if (!haveFormat) return Fail(error, "WAV data before its format"), std::nullopt;
      info.dataOffset = body;
      info.dataSize = size;
      break;
    }
    // Bodies are padded to an even length: one of 5 bytes at offset 20 puts the next chunk at 26.
    pos = body + size + (size & 1);
  }
  // Zero means no data chunk was found, as a body cannot start before offset 20.
  if (!haveFormat || info.dataOffset == 0) return Fail(error, "WAV file without format or data"), std::nullopt;
  const bool pcm = format == 1 && (info.bitsPerSample == 8 || info.bitsPerSample == 16 || info.bitsPerSample == 24 ||
                                   info.bitsPerSample == 32);
  const bool flt = format == 3 && info.bitsPerSample == 32;
  if (!pcm && !flt) return Fail(error, "WAV file is not PCM or float"), std::nullopt;
  if (info.channels < 1 || info.channels > 8 || info.frequency < 1 || info.frequency > 384000)
    return Fail(error, "WAV channels or frequency out of range"), std::nullopt;
  info.isFloat = flt;
  // The division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a frame,
  // give 2 frames. The checks above keep the divisor from being 0.
  info.frames = static_cast<int64_t>(info.dataSize / (size_t(info.channels) * (info.bitsPerSample / 8)));
  if (info.frames * info.channels > kMaxSoundSamples || info.frames > kMaxSoundSeconds * info.frequency)
    return Fail(error, "WAV file too long"), std::nullopt;
  return info;
}

std::vector<float> DecodeWav(std::string_view bytes, const WavInfo& info) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + info.dataOffset;
  const int width = info.bitsPerSample / 8;
  const size_t count = static_cast<size_t>(info.frames) * info.channels;
  // Gives no samples when these bytes are shorter than info says, as when info was read from other
  // bytes.
  if (info.dataOffset + count * width > bytes.size()) return {};
  std::vector<float> out(count);
  for (size_t i = 0; i < count; ++i, p += width) {
    switch (info.bitsPerSample) {
      // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 about 0.992. The
      // wider ones are signed.
      case 8: out[i] = (int(p[0]) - 128) / 128.0f; break;
      case 16: out[i] = int16_t(Le16(p)) / 32768.0f; break;
      case 24: {
        // The three bytes fill the top of the word, so the shift back down carries the sign: FF FF
        // FF becomes 0xFFFFFF00 and then -1.
        int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
        out[i] = v / 8388608.0f;
        break;
      }
      // 32 bits, the one width left among those ReadWavInfo accepts. Float samples pass through as
      // stored, without clamping.
      default: {
        uint32_t u = Le32(p);
        if (info.isFloat) {
          float f;
          std::memcpy(&f, &u, 4);
          out[i] = f;
        } else {
          // Divided as double, which holds every 32-bit integer exactly, so rounding happens once,
          // in the cast to float.
          out[i] = static_cast<float>(int32_t(u) / 2147483648.0);
        }
      }
    }
  }
  return out;
}

std::string EncodeWav(const std::vector<int16_t>& samples, int channels, int frequency) {
  std::string out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
  };
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  out += "RIFF";
  // The length counts what follows this field: 36 more header bytes and the samples. 100 samples
  // make 200 bytes of data, 236 here and a file of 244.
  u32(36 + data);
  out += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(uint16_t(channels));
  u32(uint32_t(frequency));
  // Bytes per second, then bytes per frame: 48000 Hz stereo gives 192000 and 4.
  u32(uint32_t(frequency * channels * 2));
  u16(uint16_t(channels * 2));
  u16(16);
  out += "data";
  u32(data);
  for (int16_t s : samples) u16(uint16_t(s));
  return out;
}

}  // namespace engine::codecs
