#pragma once
// AES-GCM encryption of a text into a self-contained Base64 token: a fresh 12-byte nonce,
// the ciphertext and the 16-byte tag. No additional authenticated data.
#include <stdexcept>
#include <string>
#include <string_view>

namespace Quorvan::Core {

class AesGcm {
 public:
  static constexpr const char* ALGORITHM_NAME = "AES";
  static constexpr int NONCE_LEN = 12;
  static constexpr int ALGORITHM_KEY_SIZE = 16;
  static constexpr int TAG_LEN = 16;

  // secretKey: hexadecimal text of 16, 24 or 32 bytes. A malformed key, a token that is not
  // Base64 or shorter than nonce and tag, or a tag that does not verify raises
  // std::invalid_argument; no text is returned.
  static std::string Encrypt(std::string_view plainText, std::string_view secretKey);
  static std::string Decrypt(std::string_view cipherText, std::string_view secretKey);
};

}  // namespace Quorvan::Core
