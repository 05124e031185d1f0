#pragma once
// Byte-level cryptography on OpenSSL, shared by the toolbox, the identity file and the
// request-body encryption. Nothing here logs: callers decide what a failure means.
#include <optional>
#include <string>
#include <string_view>

namespace Quorvan::Core::crypto {

std::string Base64Encode(std::string_view bytes);
// Strict standard Base64 (RFC 4648 alphabet, "=" padding); nothing for anything else.
std::optional<std::string> Base64Decode(std::string_view text);
// Upper- or lower-case hexadecimal digits, an even count; nothing otherwise.
std::optional<std::string> HexDecode(std::string_view text);
std::string HexEncode(std::string_view bytes);
std::string Md5(std::string_view bytes);     // the 16 digest bytes
std::string Sha256(std::string_view bytes);  // the 32 digest bytes
bool RandomBytes(unsigned char* out, size_t count);

enum class BlockMode { ECB, CBC };
// AES with PKCS7 padding under a 16, 24 or 32 byte key; CBC uses a zero IV. Nothing when
// the key has another length or the input does not decrypt (bad length or padding).
std::optional<std::string> AesEncrypt(std::string_view plain, std::string_view key, BlockMode mode);
std::optional<std::string> AesDecrypt(std::string_view cipher, std::string_view key, BlockMode mode);

}  // namespace Quorvan::Core::crypto
