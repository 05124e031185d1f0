#pragma once
// Rewrites what a zip archive declares about one entry, the way a hostile archive lies.
#include <cstdint>
#include <string>
#include <string_view>

namespace testing_support {

// Sets the declared uncompressed size (and, when given, the packed size) of entry `name` in
// both its local and its central header, so the archive stays consistent. Returns how many
// headers were changed (2 for an entry found once).
inline int SetDeclaredSize(std::string& zip, std::string_view name, uint32_t size, int64_t packed = -1) {
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto get16 = [&](size_t at) {
    return static_cast<size_t>(static_cast<unsigned char>(zip[at]) | static_cast<unsigned char>(zip[at + 1]) << 8);
  };
  int changed = 0;
  // Local header: "PK\3\4", packed size at 18, size at 22, name length at 26, name at 30.
  // Central header: "PK\1\2", packed size at 20, size at 24, name length at 28, name at 46.
  struct Kind {
    std::string_view signature;
    size_t packedAt, sizeAt, lengthAt, nameAt;
  };
  for (const Kind& k :
       {Kind{std::string_view("PK\3\4", 4), 18, 22, 26, 30}, Kind{std::string_view("PK\1\2", 4), 20, 24, 28, 46}}) {
    for (size_t at = zip.find(k.signature); at != std::string::npos; at = zip.find(k.signature, at + 4)) {
      if (at + k.nameAt + name.size() > zip.size()) break;
      if (get16(at + k.lengthAt) != name.size() || std::string_view(zip).substr(at + k.nameAt, name.size()) != name)
        continue;
      put32(at + k.sizeAt, size);
      if (packed >= 0) put32(at + k.packedAt, static_cast<uint32_t>(packed));
      ++changed;
    }
  }
  return changed;
}

}  // namespace testing_support
