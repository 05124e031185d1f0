#pragma once
// The harnesses by name. Each harness registers itself from a static initialiser; the replay
// driver and every fuzzer's entry find theirs here.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

using Entry = int (*)(const uint8_t* data, size_t size);
bool Register(const char* name, Entry entry);
// The harness registered under `name`; null when there is none.
Entry Find(std::string_view name);

}  // namespace fuzz
