/*
 * Seals a text with AES in GCM mode and opens it again through the OpenSSL EVP interface. Both
 * directions turn the hexadecimal key into raw bytes, then work on one buffer laid out as nonce,
 * ciphertext, tag, which travels as Base64. Calls share no state, since each makes its own cipher
 * context.
 */
#include "foundation/aes_gcm.h"

#include <openssl/evp.h>

#include <memory>

#include "foundation/crypto.h"

namespace Quorvan::Core {
namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::string KeyBytes(std::string_view secretKey) {
  auto key = crypto::HexDecode(secretKey);
  if (!key) throw std::invalid_argument("AesGcm: the key is not hexadecimal text");
  // The byte count picks the AES variant in Gcm: 32 hexadecimal digits give 16 bytes and so
  // AES-128. Gcm takes any size but 16 and 24 for 32, so it relies on this check.
  if (key->size() != 16 && key->size() != 24 && key->size() != 32)
    throw std::invalid_argument("AesGcm: the key must be 16, 24 or 32 bytes");
  return *key;
}

const EVP_CIPHER* Gcm(size_t keySize) {
  return keySize == 16 ? EVP_aes_128_gcm() : keySize == 24 ? EVP_aes_192_gcm() : EVP_aes_256_gcm();
}

const unsigned char* U(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

std::string AesGcm::Encrypt(std::string_view plainText, std::string_view secretKey) {
  const std::string key = KeyBytes(secretKey);
  // Sized for the whole token so that OpenSSL writes each part in place: 5 bytes of text take 12 +
  // 5 + 16 = 33 bytes, with the tag at offset 17.
  std::string token(NONCE_LEN + plainText.size() + TAG_LEN, '\0');
  auto* out = reinterpret_cast<unsigned char*>(token.data());
  // GCM must not see the same nonce twice under one key, so without random bytes nothing is
  // encrypted.
  if (!crypto::RandomBytes(out, NONCE_LEN)) throw std::runtime_error("AesGcm: no random bytes");
  CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int n = 0;
  // The order is fixed: cipher, nonce length, then key and nonce; the tag exists only after the
  // final step.
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), Gcm(key.size()), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NONCE_LEN, nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, U(key), out) != 1 ||
      EVP_EncryptUpdate(ctx.get(), out + NONCE_LEN, &n, reinterpret_cast<const unsigned char*>(plainText.data()),
                        static_cast<int>(plainText.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), out + NONCE_LEN + n, &n) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TAG_LEN, out + NONCE_LEN + plainText.size()) != 1)
    throw std::runtime_error("AesGcm: encryption failed");
  return crypto::Base64Encode(token);
}

std::string AesGcm::Decrypt(std::string_view cipherText, std::string_view secretKey) {
  const std::string key = KeyBytes(secretKey);
  auto bytes = crypto::Base64Decode(cipherText);
  if (!bytes) throw std::invalid_argument("AesGcm: the token is not Base64");
  if (bytes->size() < static_cast<size_t>(NONCE_LEN + TAG_LEN))
    throw std::invalid_argument("AesGcm: the token is too short");
  // Cannot wrap below zero after the length check; a token of exactly 28 bytes gives n = 0, an
  // empty text.
  const size_t n = bytes->size() - NONCE_LEN - TAG_LEN;
  auto* in = reinterpret_cast<unsigned char*>(bytes->data());
  std::string plain(n, '\0');
  CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int len = 0;
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), Gcm(key.size()), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NONCE_LEN, nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, U(key), in) != 1 ||
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, in + NONCE_LEN,
                        static_cast<int>(n)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TAG_LEN, in + NONCE_LEN + n) != 1)
    throw std::invalid_argument("AesGcm: the token does not decrypt");
  // The update step has already filled plain with unverified text. The tag is compared only here,
  // so plain may be returned only once this succeeds.
  if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &len) != 1)
    throw std::invalid_argument("AesGcm: the token does not verify");
  return plain;
}

}  // namespace Quorvan::Core
