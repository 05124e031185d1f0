/*
 * Exercises the AES-GCM wrapper as a text-to-text cipher: Encrypt turns a string and a hex key
 * into a base64 token, and Decrypt reverses it. The first test covers honest round trips, the
 * other two the refusals. Every refusal is expected as std::invalid_argument, so callers need to
 * catch one type whether the key, the encoding or the authentication is at fault.
 */
#include "foundation/aes_gcm.h"

#include <gtest/gtest.h>

#include "foundation/crypto.h"

namespace {
using Quorvan::Core::AesGcm;
namespace crypto = Quorvan::Core::crypto;
const std::string kKey = "00112233445566778899AABBCCDDEEFF";

TEST(AesGcm, RoundTripWithFreshNonces) {
  const std::string a = AesGcm::Encrypt("{\"ai\":\"x\"}", kKey), b = AesGcm::Encrypt("{\"ai\":\"x\"}", kKey);
  EXPECT_NE(a, b);
  EXPECT_EQ(AesGcm::Decrypt(a, kKey), "{\"ai\":\"x\"}");
  // The key is read as hex digits, so the same key in lower case opens the token.
  EXPECT_EQ(AesGcm::Decrypt(b, "00112233445566778899aabbccddeeff"), "{\"ai\":\"x\"}");
  const std::string empty = AesGcm::Encrypt("", kKey);
  // An empty body still carries a nonce and a tag: with the usual 12 and 16 bytes that is 28
  // bytes, and base64 turns those into ten groups of four characters.
  EXPECT_EQ(empty.size(), 40u);
  EXPECT_EQ(AesGcm::Decrypt(empty, kKey), "");
  const std::string key256(64, 'a');
  EXPECT_EQ(AesGcm::Decrypt(AesGcm::Encrypt("实名", key256), key256), "实名");
}

TEST(AesGcm, EveryTamperedByteIsRefused) {
  const std::string token = AesGcm::Encrypt("body", kKey);
  const std::string raw = crypto::Base64Decode(token).value();
  // Flipping one bit in each byte in turn covers the nonce and the tag as well as the ciphertext.
  for (size_t i = 0; i < raw.size(); ++i) {
    std::string bad = raw;
    bad[i] = static_cast<char>(bad[i] ^ 0x01);
    EXPECT_THROW(AesGcm::Decrypt(crypto::Base64Encode(bad), kKey), std::invalid_argument) << i;
  }
}

TEST(AesGcm, MalformedKeysAndTokensAreRefused) {
  const std::string token = AesGcm::Encrypt("x", kKey);
  const std::string badKeys[] = {"", "abc", "zz112233445566778899AABBCCDDEEFF", "0011223344556677",
                                 std::string(34, '0')};
  for (const auto& k : badKeys) {
    EXPECT_THROW(AesGcm::Encrypt("x", k), std::invalid_argument) << k;
    EXPECT_THROW(AesGcm::Decrypt(token, k), std::invalid_argument) << k;
  }
  // 27 bytes is one short of what even an empty body needs.
  EXPECT_THROW(AesGcm::Decrypt(crypto::Base64Encode(std::string(27, 'a')), kKey), std::invalid_argument);
  EXPECT_THROW(AesGcm::Decrypt("not base64!", kKey), std::invalid_argument);
  EXPECT_THROW(AesGcm::Decrypt(token, "ffffffffffffffffffffffffffffffff"), std::invalid_argument);
}

}  // namespace
