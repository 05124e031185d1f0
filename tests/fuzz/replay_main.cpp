// Runs every input of a corpus folder through a harness, built with the ordinary compiler:
//   quorvan_fuzz_replay <harness> <folder>...
// Exits non-zero when the harness is unknown or a folder is missing or empty; an input that
// makes the harness fail aborts the run with the input's name printed first.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_registry.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <harness> <corpus folder>...\n", argv[0]);
    return 2;
  }
  const fuzz::Entry harness = fuzz::Find(argv[1]);
  if (!harness) {
    std::fprintf(stderr, "no harness named %s\n", argv[1]);
    return 2;
  }
  std::vector<std::filesystem::path> inputs;
  for (int i = 2; i < argc; ++i) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i], ec))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    if (ec) {
      std::fprintf(stderr, "cannot read the corpus %s: %s\n", argv[i], ec.message().c_str());
      return 2;
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "the corpus of %s is empty\n", argv[1]);
    return 2;
  }
  std::sort(inputs.begin(), inputs.end());
  for (const auto& path : inputs) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string bytes = all.str();
    std::fprintf(stderr, "%s\n", path.string().c_str());
    harness(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("%zu inputs of %s replayed\n", inputs.size(), argv[1]);
  return 0;
}
