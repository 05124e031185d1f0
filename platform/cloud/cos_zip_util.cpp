/*
 * Packs game data into a zip, and puts an unpacked one back over the persistent data folder.
 * ZipData copies into a staging folder, zips that and unzips the result once as a test before it
 * reports success. UnZipData unpacks the fetched archive and, on request, hands the folder to
 * MoveUnzipped, which sets current files aside, copies the new ones in and rolls back on failure.
 * The zip work is asynchronous, so cleanup and callbacks run in its completion handlers. Working
 * folders have fixed names, so two runs of the same kind must not overlap.
 */
#include "platform/cloud/cos_zip_util.h"

#include <filesystem>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/data_layout.h"
#include "engine/core/files.h"
#include "foundation/log.h"
#include "foundation/zip_helper.h"
#include "platform/analytics/analytics_ga.h"
#include "platform/cloud/cos_mgr.h"

namespace fs = std::filesystem;

namespace {

void ZipLog(const std::string& message) { Log::i("==[CosZipUtil]:" + message); }

fs::path Persistent() { return fs::path(engine::Application::persistentDataPath()); }

// The game's lock file is no save: never zipped, never replaced by a restore.
bool IsLockFile(const fs::path& top) { return top.filename() == engine::DataLayout::kLock; }

// Copies a folder tree (files replaced, each written whole); false with `error` set at the first
// entry that could not be copied. Only folders and regular files are copied: a link, FIFO,
// device or socket in the tree is skipped with a warning, a file beyond the archive bound fails
// the copy. A lock file at the top of the tree is left out.
bool CopyTree(const fs::path& from, const fs::path& to, std::string* error) {
  std::error_code ec;
  auto fail = [&](const fs::path& p, std::string why = {}) {
    if (why.empty()) why = ec ? ec.message() : std::string("cannot be copied");
    if (error) *error = p.string() + ": " + why;
    return false;
  };
  if (!engine::files::MakeFolder(to, error)) return false;
  // A folder is visited before its contents, so its copy exists by the time its files are written.
  // Linked folders are not entered, which is the iterator's default. An error while advancing ends
  // the loop and is reported after it.
  for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path relative = fs::relative(it->path(), from, ec);
    const fs::path target = to / relative;
    // symlink_status describes the link itself; status would follow it and let a linked file pass
    // as a regular one.
    const fs::file_status status = it->symlink_status(ec);
    if (fs::is_directory(status)) {
      if (!engine::files::MakeFolder(target, error)) return false;
    } else if (fs::is_regular_file(status)) {
      // Depth 0 is the top of the tree; a file of the same name deeper down is copied like the
      // others.
      if (it.depth() == 0 && IsLockFile(relative)) continue;
      // A folder already standing where a file should go fails the copy instead of being replaced.
      if (fs::is_directory(target, ec)) return fail(target);
      const auto read = engine::files::Read(it->path(), engine::files::kMaxArchiveBytes);
      if (read.status != engine::files::ReadStatus::Ok)
        return fail(it->path(),
                    read.status == engine::files::ReadStatus::Missing ? std::string("it is gone") : read.error);
      std::string why;
      if (!engine::files::WriteAtomic(target, read.bytes, &why)) return fail(target, why);
    } else {
      // Never opened: a FIFO would block the copy, a device never end, a link lead outside.
      Log::Fault(FaultKind::Input, "CosZipUtil", "skipped " + it->path().string() + ": not a regular file");
    }
  }
  return ec ? fail(from) : true;
}

}  // namespace

void CosZipUtil::ZipData(Callback callback, bool isLog) {
  const CosMgr* mgr = CosMgr::Instance();
  // Before the manager is initialised this returns without running the callback.
  if (!mgr->isInit()) return;
  const fs::path put = isLog ? CosConst::putlogPath() : CosConst::putdataPath();
  const fs::path staging = put / "waitzipfolder";
  const fs::path zip = put / (isLog ? CosConst::putlogFileName : CosConst::putdataFileName);
  std::error_code ec;
  // Leftovers of an interrupted run would otherwise end up in the new zip.
  fs::remove_all(staging, ec);
  engine::files::MakeFolder(staging);
  const fs::path source =
      isLog ? engine::DataLayout::In(Persistent(), engine::DataLayout::kCrashLogs) : fs::path(mgr->dataPath());
  std::string error;
  bool ok = true;
  // A missing source folder is no error; the zip then holds just the top-level files.
  if (fs::is_directory(source, ec)) ok = CopyTree(source, staging, &error);
  // These files join the copied tree at its top level, so one with the same name as a file from
  // the source folder replaces it.
  for (const auto& e : fs::directory_iterator(Persistent(), ec))
    if (ok && e.is_regular_file() && !IsLockFile(e.path())) {
      const auto read = engine::files::Read(e.path(), engine::files::kMaxArchiveBytes);
      ok = read.status == engine::files::ReadStatus::Ok &&
           engine::files::WriteAtomic(staging / e.path().filename(), read.bytes);
    }
  if (!ok) {
    ZipLog("== 压缩失败");
    fs::remove_all(staging, ec);
    if (callback) callback(false);
    return;
  }
  Q_SDK::ZipHelper::AsyncZip(staging.string(), zip.string(), [callback, staging, zip](bool zipped) {
    std::error_code ec2;
    // The staging folder has to stay until the zipping has ended, so it is removed here and not
    // after the AsyncZip call.
    fs::remove_all(staging, ec2);
    if (!zipped) {
      ZipLog("== 压缩失败");
      if (callback) callback(false);
      return;
    }
    ZipLog("== 压缩成功");
    // Exactly 1,024,000 bytes pass and 1,024,001 are refused. A size that cannot be read is
    // refused as well.
    if (fs::file_size(zip, ec2) > kMaxZipBytes || ec2) {
      if (callback) callback(false);
      return;
    }
    const fs::path test = fs::path(CosConst::path()) / "testzip";
    ZipLog("== 开始测试解压");
    // The unpacked test copy is thrown away; only whether the unzipping succeeded counts, and that
    // becomes the final answer.
    Q_SDK::ZipHelper::AsyncUnZip(zip.string(), test.string(), [callback, test](bool ok2, const std::string&) {
      if (ok2) ZipLog("==测试解压完成!:" + test.string());
      std::error_code ec3;
      fs::remove_all(test, ec3);
      if (callback) callback(ok2);
    });
  });
}

bool CosZipUtil::MoveUnzipped(const std::string& unzippedFolder, std::string* error) {
  const fs::path root = Persistent();
  const fs::path unzipped(unzippedFolder);
  // Files get here by rename, which works only within one file system, so this folder has to share
  // one with the persistent data folder.
  const fs::path aside = fs::path(CosConst::path()) / "aside";
  std::error_code ec;
  fs::remove_all(aside, ec);
  engine::files::MakeFolder(aside);
  // What the unzipped copy replaces: the save and database folders it brings, the top-level
  // files but the lock, and the backup folder.
  std::vector<fs::path> replaced;
  // Entries are relative to the persistent folder. A restored folder that the zip does not bring
  // is not listed, so the current one is not set aside.
  for (const std::string_view folder : engine::DataLayout::kRestored)
    if (fs::exists(unzipped / engine::DataLayout::InGame(folder), ec)) replaced.push_back(fs::path(folder));
  // Listed whether or not the zip has a file of that name, so old top-level files do not mix with
  // the restored ones.
  for (const auto& e : fs::directory_iterator(root, ec))
    if (e.is_regular_file() && !IsLockFile(e.path())) replaced.push_back(e.path().filename());
  replaced.push_back("Backup");
  std::vector<fs::path> moved;
  // Clears whatever the copy has put in each place first, because the rename back needs the place
  // free when a folder returns.
  auto restore = [&] {
    for (const auto& rel : moved) {
      std::error_code e2;
      fs::remove_all(root / rel, e2);
      engine::files::MakeFolder((root / rel).parent_path());
      fs::rename(aside / rel, root / rel, e2);
    }
  };
  for (const auto& rel : replaced) {
    if (!fs::exists(root / rel, ec)) continue;
    engine::files::MakeFolder((aside / rel).parent_path());
    fs::rename(root / rel, aside / rel, ec);
    if (ec) {
      if (error) *error = ec.message();
      restore();
      return false;
    }
    // Recorded only after the rename succeeded, so restore touches just the entries that really
    // lie in aside.
    moved.push_back(rel);
  }
  std::string copyError;
  bool ok = true;
  for (const std::string_view folder : engine::DataLayout::kRestored) {
    const fs::path inZip = unzipped / engine::DataLayout::InGame(folder);
    if (ok && fs::exists(inZip, ec)) ok = CopyTree(inZip, engine::DataLayout::In(root, folder), &copyError);
  }
  if (ok) ok = CopyTree(unzipped, root, &copyError);
  if (!ok) {
    if (error) *error = copyError;
    restore();
    fs::remove_all(aside, ec);
    return false;
  }
  // The old files are given up only here, after both copies have succeeded. A failed move leaves
  // the unzipped folder, which the next UnZipData clears.
  fs::remove_all(aside, ec);
  fs::remove_all(unzipped, ec);
  return true;
}

void CosZipUtil::UnZipData(Callback callback, bool moveData) {
  const fs::path zip = fs::path(CosConst::downlocalDir()) / CosConst::localFileName;
  const fs::path temp = fs::path(CosConst::downlocalDir()) / "temp";
  std::error_code ec;
  fs::remove_all(temp, ec);
  Q_SDK::ZipHelper::AsyncUnZip(
      zip.string(), temp.string(), [callback, moveData, temp](bool ok, const std::string& msg) {
        if (!ok) {
          AnalyticsGA::OnEvent("cos_exc", AnalyticsParams{{"UnZipData", msg}});
          std::error_code e;
          fs::remove_all(temp, e);
          if (callback) callback(false);
          return;
        }
        Log::i("==解压完成!:" + temp.string());
        // Without the move the unpacked files stay in temp for the caller, until the next run
        // removes them.
        if (!moveData) {
          if (callback) callback(true);
          return;
        }
        std::string error;
        const bool moved = MoveUnzipped(temp.string(), &error);
        if (!moved)
          Log::Fault(FaultKind::Input, "CosZipUtil", "the downloaded save folder was not put in place: " + error);
        if (callback) callback(moved);
      });
}
