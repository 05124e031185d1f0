#include "engine/media/codecs.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

namespace engine::codecs {
namespace {

bool Fail(std::string* error, const char* what) {
  if (error) *error = what;
  return false;
}

// Whether a message of the PNG or zlib library says that memory ran out ("Out of memory",
// "insufficient memory", "Insufficient memory to read chunk").
bool SaysOutOfMemory(const char* message) {
  return message && (std::strstr(message, "memory") != nullptr || std::strstr(message, "Memory") != nullptr);
}

uint32_t Be32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

std::optional<PngInfo> ReadPngInfo(std::string_view bytes, std::string* error) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < 33 || std::memcmp(p, kSignature, 8) != 0) return Fail(error, "not a PNG file"), std::nullopt;
  if (std::memcmp(p + 12, "IHDR", 4) != 0) return Fail(error, "PNG file without a header chunk"), std::nullopt;
  PngInfo info{static_cast<int>(Be32(p + 16)), static_cast<int>(Be32(p + 20))};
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

// Catmull-Rom: the cubic that keeps edges crisp when a picture is made smaller.
float Cubic(float x) {
  x = std::fabs(x);
  if (x < 1) return 1.5f * x * x * x - 2.5f * x * x + 1;
  if (x < 2) return -0.5f * x * x * x + 2.5f * x * x - 4 * x + 2;
  return 0;
}

// The weights of one axis: output index o reads `taps` inputs from first[o] on (edges
// repeated, weights summing to one).
struct Axis {
  int taps = 0;
  std::vector<int> first;
  std::vector<float> weights;  // taps per output

  void Make(int in, int out) {
    const float scale = static_cast<float>(in) / static_cast<float>(out);
    const float radius = 2 * scale;
    taps = static_cast<int>(std::ceil(2 * radius)) + 2;
    first.assign(static_cast<size_t>(out), 0);
    weights.assign(static_cast<size_t>(out) * taps, 0.0f);
    for (int o = 0; o < out; ++o) {
      const float centre = (static_cast<float>(o) + 0.5f) * scale - 0.5f;
      const int lo = static_cast<int>(std::floor(centre - radius)) + 1;
      const int hi = static_cast<int>(std::floor(centre + radius));
      const int f = std::clamp(lo, 0, in - 1);
      first[static_cast<size_t>(o)] = std::min(f, std::max(0, in - taps));
      const int base = first[static_cast<size_t>(o)];
      float* w = weights.data() + static_cast<size_t>(o) * taps;
      float sum = 0;
      for (int i = lo; i <= hi; ++i) {
        const float v = Cubic((static_cast<float>(i) - centre) / scale);
        const int at = std::clamp(i, 0, in - 1) - base;
        if (at < 0 || at >= taps) continue;
        w[at] += v;
        sum += v;
      }
      if (sum != 0)
        for (int k = 0; k < taps; ++k) w[k] /= sum;
    }
  }
};

// Makes rows of straight RGBA, fed from the top, into premultiplied ARGB of another size.
class Resampler {
 public:
  void Start(int inWidth, int inHeight, int outWidth, int outHeight, ArgbImage& out) {
    inW_ = inWidth, inH_ = inHeight, outW_ = outWidth, outH_ = outHeight;
    out_ = &out;
    out.width = outWidth;
    out.height = outHeight;
    out.argb.assign(static_cast<size_t>(outWidth) * outHeight, 0);
    same_ = inWidth == outWidth && inHeight == outHeight;
    if (same_) return;
    xs_.Make(inWidth, outWidth);
    ys_.Make(inHeight, outHeight);
    premultiplied_.assign(static_cast<size_t>(inWidth) * 4, 0.0f);
    ring_.assign(static_cast<size_t>(ys_.taps) * outWidth * 4, 0.0f);
    next_ = 0;
  }

  void AddRow(int y, const uint8_t* rgba) {
    if (same_) {
      uint32_t* dst = out_->argb.data() + static_cast<size_t>(y) * outW_;
      for (int x = 0; x < inW_; ++x, rgba += 4) dst[x] = Premultiply(rgba);
      return;
    }
    for (int x = 0; x < inW_; ++x) {
      const float a = rgba[4 * x + 3];
      float* p = premultiplied_.data() + 4 * static_cast<size_t>(x);
      p[0] = rgba[4 * x] * a * (1.0f / 255);
      p[1] = rgba[4 * x + 1] * a * (1.0f / 255);
      p[2] = rgba[4 * x + 2] * a * (1.0f / 255);
      p[3] = a;
    }
    float* row = RingRow(y);
    for (int o = 0; o < outW_; ++o) {
      const float* w = xs_.weights.data() + static_cast<size_t>(o) * xs_.taps;
      const int first = xs_.first[static_cast<size_t>(o)];
      const float* src = premultiplied_.data() + 4 * static_cast<size_t>(first);
      const int taps = std::min(xs_.taps, inW_ - first);
      float r = 0, g = 0, b = 0, a = 0;
      for (int k = 0; k < taps; ++k, src += 4) {
        r += w[k] * src[0];
        g += w[k] * src[1];
        b += w[k] * src[2];
        a += w[k] * src[3];
      }
      row[4 * o] = r, row[4 * o + 1] = g, row[4 * o + 2] = b, row[4 * o + 3] = a;
    }
    // Every output row whose last input row has come.
    while (next_ < outH_ && LastRow(next_) <= y) Emit(next_++);
  }

 private:
  static uint32_t Premultiply(const uint8_t* p) {
    const uint32_t a = p[3];
    auto m = [a](uint32_t c) {
      const uint32_t v = c * a + 128;
      return (v + (v >> 8)) >> 8;
    };
    return (a << 24) | (m(p[0]) << 16) | (m(p[1]) << 8) | m(p[2]);
  }
  float* RingRow(int y) { return ring_.data() + static_cast<size_t>(y % ys_.taps) * outW_ * 4; }
  // Taps past the last input row carry no weight: they are not waited for.
  int LastRow(int o) const { return std::min(ys_.first[static_cast<size_t>(o)] + ys_.taps, inH_) - 1; }

  void Emit(int o) {
    const float* w = ys_.weights.data() + static_cast<size_t>(o) * ys_.taps;
    const int first = ys_.first[static_cast<size_t>(o)];
    const int taps = std::min(ys_.taps, inH_ - first);
    uint32_t* dst = out_->argb.data() + static_cast<size_t>(o) * outW_;
    for (int x = 0; x < outW_; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int k = 0; k < taps; ++k) {
        const float* src = RingRow(first + k) + 4 * static_cast<size_t>(x);
        r += w[k] * src[0];
        g += w[k] * src[1];
        b += w[k] * src[2];
        a += w[k] * src[3];
      }
      // The filter's lobes may overshoot: alpha within 0..255, each colour within its alpha.
      const uint32_t qa = static_cast<uint32_t>(std::clamp(a + 0.5f, 0.0f, 255.0f));
      const float top = static_cast<float>(qa);
      auto q = [top](float c) { return static_cast<uint32_t>(std::clamp(c + 0.5f, 0.0f, top)); };
      dst[x] = (qa << 24) | (q(r) << 16) | (q(g) << 8) | q(b);
    }
  }

  int inW_ = 0, inH_ = 0, outW_ = 0, outH_ = 0;
  bool same_ = false;
  ArgbImage* out_ = nullptr;
  Axis xs_, ys_;
  std::vector<float> premultiplied_;
  std::vector<float> ring_;  // the last `ys_.taps` input rows, filtered across
  int next_ = 0;             // the next output row
};

struct PngReader {
  const unsigned char* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  char message[160] = {};
  bool outOfMemory = false;  // the library's own allocation failed: not the picture's fault
};

void ReadBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
  if (r->size - r->pos < n) png_error(png, "PNG file cut short");
  std::memcpy(out, r->data + r->pos, n);
  r->pos += n;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* r = static_cast<PngReader*>(png_get_error_ptr(png));
  std::snprintf(r->message, sizeof r->message, "%s", message ? message : "PNG file not readable");
  r->outOfMemory = SaysOutOfMemory(message);
  std::longjmp(png_jmpbuf(png), 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

}  // namespace

std::optional<ArgbImage> DecodePngScaled(std::string_view bytes, int width, int height, std::string* error) {
  const auto info = ReadPngInfo(bytes, error);
  if (!info) return std::nullopt;
  const int outW = width < 1 || width > info->width ? info->width : width;
  const int outH = height < 1 || height > info->height ? info->height : height;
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
  if (setjmp(png_jmpbuf(png))) {
    if (reader.outOfMemory) throw std::bad_alloc();
    if (error) *error = reader.message;
    return std::nullopt;
  }
  png_set_read_fn(png, &reader, ReadBytes);
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_read_info(png, pinfo);
  const png_uint_32 w = png_get_image_width(png, pinfo), h = png_get_image_height(png, pinfo);
  if (w != static_cast<png_uint_32>(info->width) || h != static_cast<png_uint_32>(info->height))
    png_error(png, "PNG size out of range");
  const int type = png_get_color_type(png, pinfo);
  png_set_expand(png);
  png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (!(type & PNG_COLOR_MASK_ALPHA)) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, pinfo);
  if (png_get_rowbytes(png, pinfo) != static_cast<size_t>(w) * 4) png_error(png, "PNG rows of an unexpected size");
  resampler.Start(info->width, info->height, outW, outH, out);
  if (passes > 1) whole.resize(static_cast<size_t>(w) * h * 4);
  row.resize(static_cast<size_t>(w) * 4);
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < h; ++y) {
      uint8_t* dst = passes > 1 ? whole.data() + static_cast<size_t>(y) * w * 4 : row.data();
      png_read_row(png, dst, nullptr);
      if (passes == 1) resampler.AddRow(static_cast<int>(y), dst);
    }
  if (passes > 1)
    for (png_uint_32 y = 0; y < h; ++y)
      resampler.AddRow(static_cast<int>(y), whole.data() + static_cast<size_t>(y) * w * 4);
  return out;
}

std::string EncodePng(const RgbaImage& in) {
  if (in.width <= 0 || in.height <= 0 || in.rgba.size() != size_t(in.width) * in.height * 4) return {};
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(in.width);
  image.height = static_cast<png_uint_32>(in.height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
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
      if (format == 0xFFFE && size >= 26) format = Le16(p + body + 24);  // extensible: sub-format
      haveFormat = true;
    } else if (std::memcmp(p + pos, "data", 4) == 0) {
      if (!haveFormat) return Fail(error, "WAV data before its format"), std::nullopt;
      info.dataOffset = body;
      info.dataSize = size;
      break;
    }
    pos = body + size + (size & 1);
  }
  if (!haveFormat || info.dataOffset == 0) return Fail(error, "WAV file without format or data"), std::nullopt;
  const bool pcm = format == 1 && (info.bitsPerSample == 8 || info.bitsPerSample == 16 || info.bitsPerSample == 24 ||
                                   info.bitsPerSample == 32);
  const bool flt = format == 3 && info.bitsPerSample == 32;
  if (!pcm && !flt) return Fail(error, "WAV file is not PCM or float"), std::nullopt;
  if (info.channels < 1 || info.channels > 8 || info.frequency < 1 || info.frequency > 384000)
    return Fail(error, "WAV channels or frequency out of range"), std::nullopt;
  info.isFloat = flt;
  info.frames = static_cast<int64_t>(info.dataSize / (size_t(info.channels) * (info.bitsPerSample / 8)));
  if (info.frames * info.channels > kMaxSoundSamples || info.frames > kMaxSoundSeconds * info.frequency)
    return Fail(error, "WAV file too long"), std::nullopt;
  return info;
}

std::vector<float> DecodeWav(std::string_view bytes, const WavInfo& info) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + info.dataOffset;
  const int width = info.bitsPerSample / 8;
  const size_t count = static_cast<size_t>(info.frames) * info.channels;
  if (info.dataOffset + count * width > bytes.size()) return {};
  std::vector<float> out(count);
  for (size_t i = 0; i < count; ++i, p += width) {
    switch (info.bitsPerSample) {
      case 8: out[i] = (int(p[0]) - 128) / 128.0f; break;
      case 16: out[i] = int16_t(Le16(p)) / 32768.0f; break;
      case 24: {
        int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
        out[i] = v / 8388608.0f;
        break;
      }
      default: {
        uint32_t u = Le32(p);
        if (info.isFloat) {
          float f;
          std::memcpy(&f, &u, 4);
          out[i] = f;
        } else {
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
  u32(36 + data);
  out += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(uint16_t(channels));
  u32(uint32_t(frequency));
  u32(uint32_t(frequency * channels * 2));
  u16(uint16_t(channels * 2));
  u16(16);
  out += "data";
  u32(data);
  for (int16_t s : samples) u16(uint16_t(s));
  return out;
}

}  // namespace engine::codecs
