// A zip archive unpacked into a fresh folder as the cloud restore does. Whatever the entries
// say (absolute names, "..", links), nothing may appear outside the target folder and no link
// may appear inside it.
#include <filesystem>

#include "foundation/zip_helper.h"
#include "tests/fuzz/fuzz_target.h"

namespace fs = std::filesystem;

QUORVAN_FUZZ_TARGET(zip_unpack) {
  const fs::path root = fuzz::DataFolder() / "zip";
  std::error_code ec;
  fs::remove_all(root, ec);
  const fs::path archive = root / "in.zip";
  const fs::path target = root / "box" / "target";
  fs::create_directories(target);
  fuzz::WriteBytes(archive, fuzz::Text(data, size));

  std::string message;
  Q_SDK::ZipHelper::UnzipArchive(archive.string(), target.string(), "", true, "", &message);

  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path& p = it->path();
    if (p == archive || p == root / "box" || p == target) continue;
    const auto relative = p.lexically_relative(target);
    if (relative.empty() || *relative.begin() == "..") fuzz::Fail("an entry landed outside the target: " + p.string());
    if (it->is_symlink()) fuzz::Fail("a link was unpacked: " + p.string());
  }
  // Absolute entry names would land at the root of the file system.
  fuzz::Check(!fs::exists("/quorvan-fuzz-escape"), "an absolute entry was unpacked");
  return 0;
}
