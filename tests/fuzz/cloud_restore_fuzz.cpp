// The cloud restore's last steps: a downloaded archive unpacked as the restore does, then its
// files copied over the persistent folder. Whatever the archive holds, the copy either takes
// its regular files or fails and puts the game's own files back as they were.
#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/data_layout.h"
#include "foundation/zip_helper.h"
#include "tests/fuzz/fuzz_target.h"
#include "platform/cloud/cos_mgr.h"
#include "platform/cloud/cos_zip_util.h"

namespace fs = std::filesystem;

QUORVAN_FUZZ_TARGET(cloud_restore) {
  const fs::path root(fuzz::DataFolder());
  std::error_code ec;
  for (const std::string_view name :
       {engine::DataLayout::kGame, std::string_view("cos_temp"), std::string_view("restore")})
    fs::remove_all(engine::DataLayout::In(root, name), ec);
  const fs::path own = engine::DataLayout::In(root, engine::DataLayout::kSaves) / "TQ_Setting";
  fuzz::WriteBytes(own, "before");
  const fs::path archive = root / "restore" / "in.zip";
  const fs::path unzipped = fs::path(CosConst::path()) / "unzipped";
  fuzz::WriteBytes(archive, fuzz::Text(data, size));
  std::string message;
  if (Q_SDK::ZipHelper::UnzipArchive(archive.string(), unzipped.string(), "", true, "", &message) != 0) return 0;
  std::string error;
  if (!CosZipUtil::MoveUnzipped(unzipped.string(), &error)) {
    fuzz::Check(!error.empty(), "a failed copy gave no reason");
    fuzz::Check(fuzz::Holds(own, "before"), "a failed copy did not put the game's files back");
  }
  return 0;
}
