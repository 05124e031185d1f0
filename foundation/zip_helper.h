#pragma once
// Zip archives: unpacking into a folder and packing a folder, on the worker pool with the
// result handed to the caller's callback on the main thread.
//
// Every call carries its own parameters and callback, so any number of unpackings and
// packings may run at once. An archive with an entry that would land outside the target
// folder (an absolute name, a ".." step, a symbolic link, or a path through a link already in
// the target) is refused as a whole before anything is written. Each unpacked file is
// written atomically (a temporary file beside it, synced, renamed over it); the archive is
// written the same way by the zip library.
//
// An archive whose entries together declare more bytes, or more entries, than the extraction
// bound is refused as a whole before anything is written (archives come from outside: a small
// one may inflate to gigabytes); an entry that inflates beyond its declared size fails.
//
// Start the asynchronous forms from the main thread: while all eight workers are busy the
// caller waits, in steps of 100 ms, for one to come free.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/static_state.h"

struct zip;

namespace Q_SDK {

class ZipHelper {
 public:
  using UnZipCallBack = std::function<void(bool ok, const std::string& message)>;
  using ZipCallBack = std::function<void(bool ok)>;

  // Forgets the filter last given and any changed extraction bound, as a new process has them.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(ZipHelper, ResetStatics);

  // Unpacks on a worker; callBack(true, "") or callBack(false, error) runs later on the
  // main thread. With a filter, only entries whose name contains it are unpacked.
  static void AsyncUnZip(const std::string& zipPath, const std::string& targetDir, UnZipCallBack callBack,
                         const std::string& filterFileName = "");
  // Unpacks on the calling thread, with the filter last given to AsyncUnZip; callBack runs
  // before it returns.
  static void UnZip(const std::string& zipPath, const std::string& targetDir, UnZipCallBack callBack);
  // Packs on a worker; callBack(ok) runs later on the main thread. An empty zip path puts
  // the archive beside the folder, named after it with ".zip" added.
  static void AsyncZip(const std::string& dirPath, const std::string& zipFilePath, ZipCallBack callBack);

  // The unpacking itself: 0 on success, 1 on failure (then `message` says why, and the
  // error is logged). Files written before a failure stay.
  static int UnzipArchive(const std::string& ZipFile, const std::string& TargetDirectory, const std::string& Password,
                          bool OverWrite, const std::string& filterFileName = "", std::string* message = nullptr);
  // The packing itself; false (logged) on failure.
  static bool ZipFolder(const std::string& dirPath, const std::string& zipFilePath);
  // Adds every regular file of the folder tree `strFile` to the open archive, named by its
  // path without the first staticFile.size() characters. Symbolic links are left out.
  // False, with `message` set, when an entry cannot be added.
  static bool Compress(const std::string& strFile, zip* stream, const std::string& staticFile,
                       std::string* message = nullptr, const std::string& skipFile = "");
  // The tagged warning "ZipHelper".
  static void Logs(std::string_view message);

  // What one unpacking may write at most.
  struct ExtractionBound {
    uint64_t maxTotalBytes = 512ull << 20;
    uint64_t maxEntries = 20000;
  };
  static ExtractionBound GetExtractionBound();
  static void SetExtractionBound(ExtractionBound bound);

  // Why an entry name may not be unpacked ("" when it may): absolute, or with a ".." step.
  static std::string UnsafeEntryName(std::string_view name);
};

}  // namespace Q_SDK
