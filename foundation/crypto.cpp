/*
 * Turns raw bytes into Base64 and hex text and back, and wraps OpenSSL's AES, digests and random
 * bytes. The functions share no changing state, so they can be called in any order. AesEncrypt and
 * AesDecrypt both go through Run, which picks the cipher from the key length. Binary data travels
 * in std::string, so results may hold zero bytes and their length comes from size(). Decoders and
 * ciphers report bad input as an empty optional, which differs from a present but empty string.
 */
#include "foundation/crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <memory>
#include <vector>

namespace Quorvan::Core::crypto {
namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the 6-bit value of a Base64 character: 'A' is 0, 'a' is 26, '0' is 52. The padding sign
// '=' gives -1 like any foreign character, so Base64Decode has to handle padding before its table
// look-up.
int Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The key length alone chooses AES-128, 192 or 256. Null for another length is what makes Run
// refuse the key.
const EVP_CIPHER* Cipher(size_t keySize, BlockMode mode) {
  switch (keySize) {
    case 16: return mode == BlockMode::ECB ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
    case 24: return mode == BlockMode::ECB ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
    case 32: return mode == BlockMode::ECB ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
    default: return nullptr;
  }
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// One path for both directions; `encrypt` only sets the flag given to OpenSSL. The context is
// freed on each early return by its unique_ptr.
std::optional<std::string> Run(std::string_view in, std::string_view key, BlockMode mode, bool encrypt) {
  const EVP_CIPHER* cipher = Cipher(key.size(), mode);
  if (!cipher) return std::nullopt;
  CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx) return std::nullopt;
  const unsigned char iv[16] = {};
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, mode == BlockMode::ECB ? nullptr : iv, encrypt ? 1 : 0) != 1)
    return std::nullopt;
  // Room for what padding adds: PKCS7 always appends 1 to 16 bytes, so 16 bytes of plain text
  // become 32. The real length is set by the resize at the end.
  std::string out(in.size() + 32, '\0');
  int n = 0, total = 0;
  if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                       reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size())) != 1)
    return std::nullopt;
  // Saved before the final call, which reuses `n` for its own count and writes behind these bytes.
  total = n;
  // When decrypting, this is where a cut-off last block or bad padding shows up, so output from
  // the update step must not be returned before it succeeds.
  if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + total, &n) != 1) return std::nullopt;
  total += n;
  out.resize(static_cast<size_t>(total));
  return out;
}
}  // namespace

std::string Base64Encode(std::string_view bytes) {
  // Written straight into place: saves run to megabytes.
  std::string out((bytes.size() / 3) * 4, '\0');
  char* to = out.data();
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    *to++ = kAlphabet[v >> 18];
    *to++ = kAlphabet[(v >> 12) & 63];
    *to++ = kAlphabet[(v >> 6) & 63];
    *to++ = kAlphabet[v & 63];
  }
  // One or two bytes are left over. They are appended, since `out` was sized for whole groups
  // only: 4 bytes give 4 characters in place and 4 more here, the last two of them "=".
  if (i < bytes.size()) {
    uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Empty text passes the length check and decodes to an empty string, not to a failure.
std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  // Saves run to megabytes: one table look-up per character, written straight into place.
  static const auto table = [] {
    std::array<int8_t, 256> t{};
    t.fill(-1);
    for (int c = 0; c < 256; ++c) t[static_cast<size_t>(c)] = static_cast<int8_t>(Value(static_cast<char>(c)));
    return t;
  }();
  std::string out(text.size() / 4 * 3, '\0');
  size_t at = 0;
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // Padding counts only in the last two places of the last group; anywhere else '=' falls
      // through to the table and is refused.
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0) return std::nullopt;  // data after padding
      v[k] = table[static_cast<unsigned char>(c)];
      if (v[k] < 0) return std::nullopt;
    }
    // Four 6-bit values make 24 bits, and each padding sign drops one output byte. "TWE=" gives
    // 19, 22, 4 and 0, which is 0x4D6100; with one pad, the two bytes "Ma" are kept.
    const uint32_t n = static_cast<uint32_t>(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
    out[at++] = static_cast<char>(n >> 16);
    if (pad < 2) out[at++] = static_cast<char>((n >> 8) & 0xFF);
    if (pad < 1) out[at++] = static_cast<char>(n & 0xFF);
  }
  out.resize(at);
  return out;
}

std::optional<std::string> HexDecode(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi << 4 | lo);
  }
  return out;
}

std::string HexEncode(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The unsigned loop variable keeps bytes from 0x80 up positive, so the shift yields an index of
  // 0 to 15.
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string Md5(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr);
  return std::string(reinterpret_cast<char*>(digest), len);
}

std::string Sha256(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr);
  return std::string(reinterpret_cast<char*>(digest), len);
}

// On false the buffer may be partly filled and must not be used. A count of 0 succeeds without
// touching it.
bool RandomBytes(unsigned char* out, size_t count) {
  // The kernel's generator: callers on worker threads (the clock's nonce) leave no per-thread
  // state of the TLS library behind.
  size_t done = 0;
  while (done < count) {
    // The kernel may deliver fewer bytes than asked or be interrupted by a signal (EINTR), so the
    // loop goes on from `done`. Only a kernel without this call (ENOSYS) leads to OpenSSL, for the
    // bytes still lacking.
    const ssize_t n = ::getrandom(out + done, count - done, 0);
    if (n >= 0) {
      done += static_cast<size_t>(n);
    } else if (errno == ENOSYS) {
      return RAND_bytes(out + done, static_cast<int>(count - done)) == 1;
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

std::optional<std::string> AesEncrypt(std::string_view plain, std::string_view key, BlockMode mode) {
  return Run(plain, key, mode, true);
}
std::optional<std::string> AesDecrypt(std::string_view cipher, std::string_view key, BlockMode mode) {
  return Run(cipher, key, mode, false);
}

}  // namespace Quorvan::Core::crypto
