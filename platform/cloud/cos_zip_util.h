#pragma once
// Packing the save folder or the crash logs for upload, and unpacking a downloaded save
// folder over the current one (reached only from the test component).
#include <cstdint>
#include <functional>
#include <string>

class CosZipUtil {
 public:
  using Callback = std::function<void(bool)>;
  // A zip above this many bytes is refused.
  static constexpr uintmax_t kMaxZipBytes = 1'024'000;

  // Stages the data folder (or "quorvan/CrashLog") and the top-level files of the persistent
  // data folder, zips them into "putdata.zip" (or "putlog.zip") and test-unzips the result.
  static void ZipData(Callback callback, bool isLog);
  // Unzips "cosdata.zip" into "get/temp"; with `moveData`, puts the unzipped save folder in
  // place of the current one. The current files are kept aside until the copy has
  // succeeded and put back when it fails; entries that would land outside the folder are
  // refused by the unzipping.
  static void UnZipData(Callback callback, bool moveData);
  // The move itself (main thread): false, with the old files back, when it fails.
  static bool MoveUnzipped(const std::string& unzipped, std::string* error);
};
