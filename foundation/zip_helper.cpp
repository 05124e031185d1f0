/*
 * Packs and unpacks zip archives through libzip, on the calling thread or on the worker pool with
 * the result posted to the main thread. UnzipArchive works in two passes: it checks the entries
 * and builds a plan, then makes folders and hands files to ExtractAtomically. ZipFolder opens one
 * archive, has the recursive Compress register files in it, and writes it on closing. The last
 * filter and the extraction bound are shared between threads under one mutex. UnzipArchive reports
 * failure as 1 with a message, ZipFolder as false with a log line.
 */
#include "foundation/zip_helper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/dispatcher.h"
#include "engine/core/files.h"
#include "foundation/log.h"

namespace fs = std::filesystem;

namespace Q_SDK {
namespace {

// The most that one zip_fread takes; the buffer of this size lives on the stack of the extracting
// thread.
constexpr size_t kBlockSize = 2048;

std::mutex g_filterMutex;
// The filter of the latest AsyncUnZip, reused by UnZip, which has no filter parameter. Empty means
// no filtering.
std::string g_lastFilter;
ZipHelper::ExtractionBound g_bound;  // guarded by g_filterMutex

void RememberFilter(const std::string& filter) {
  std::lock_guard<std::mutex> lock(g_filterMutex);
  g_lastFilter = filter;
}
std::string LastFilter() {
  std::lock_guard<std::mutex> lock(g_filterMutex);
  // The copy is made while the lock is held, so the caller's text does not change under a later
  // RememberFilter.
  return g_lastFilter;
}
}  // namespace

void ZipHelper::ResetStatics() {
  std::lock_guard<std::mutex> lock(g_filterMutex);
  g_lastFilter.clear();
  g_bound = {};
}

namespace {

// The pool runs at most eight jobs at once; a caller does not pile more on while it is full.
void WaitForFreeWorker() {
  // Blocks the calling thread, looking again every 100 ms. It reserves nothing: another caller may
  // take the free place before this one reaches Run.
  auto& pool = engine::WorkerPool::Instance();
  while (pool.Busy() >= engine::WorkerPool::kMaxWorkers) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string LibzipError(int code) {
  // A failed zip_open leaves a bare code and no archive to ask, so an error object is built just
  // to get the text. It is copied into a string before zip_error_fini releases what it may point
  // to.
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

std::string ErrnoText(int err) { return std::strerror(err); }

// Only plain files and folders may come out of an archive. Archives made elsewhere than on
// Unix carry no file type, and count as plain.
std::string UnsafeEntryType(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  // An empty result means no objection, so an entry whose attributes cannot be read counts as
  // plain.
  if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0) return {};
  if (opsys != ZIP_OPSYS_UNIX) return {};
  // Unix archives keep the file mode in the upper 16 bits: 0xA1FF0000 shifts down to 0xA1FF, whose
  // type bits 0xA000 mark a symbolic link.
  const mode_t type = static_cast<mode_t>(attributes >> 16) & S_IFMT;
  if (type == 0 || type == S_IFREG || type == S_IFDIR) return {};
  return type == S_IFLNK ? "is a symbolic link" : "is not a plain file or folder";
}

// A link already inside the target would carry the write elsewhere.
std::string LinkOnTheWay(const fs::path& base, const std::string& relative) {
  // Tests each step of the name in turn: "a/b/c.txt" checks a, then a/b, then a/b/c.txt under the
  // base. The base itself is not tested, so the target folder may be a link.
  fs::path p = base;
  size_t start = 0;
  while (start < relative.size()) {
    size_t slash = relative.find('/', start);
    if (slash == std::string::npos) slash = relative.size();
    const std::string part = relative.substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == ".") continue;
    p /= part;
    std::error_code ec;
    // symlink_status looks at the link itself; fs::status would follow it and report what it
    // points to.
    const auto status = fs::symlink_status(p, ec);
    if (ec || !fs::exists(status)) return {};  // nothing there yet: nothing further either
    if (fs::is_symlink(status)) return "passes through the symbolic link " + p.string();
  }
  return {};
}

// One accepted entry, carried from the checking pass to the writing pass. The full name is kept
// beside its two parts because it is the key for spotting duplicates.
struct Planned {
  zip_uint64_t index;
  zip_uint64_t size;  // declared uncompressed size
  std::string name;
  std::string folderPart;  // "" or "a/b/"
  std::string filePart;    // "" for a folder entry
};

// Streams one entry into a temporary file beside `path`, then renames it over `path`.
bool ExtractAtomically(zip_t* archive, zip_uint64_t index, zip_uint64_t declared, const fs::path& path,
                       std::string& message) {
  zip_file_t* entry = zip_fopen_index(archive, index, 0);
  if (!entry) {
    message = "cannot read entry " + std::to_string(index) + ": " + zip_strerror(archive);
    return false;
  }
  // The temporary file sits in the target's own folder because rename cannot cross file systems.
  // For map.bin the template is ".map.bin.XXXXXX".
  std::string tmpl = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  // mkstemp writes the chosen letters into its argument, so it needs a writable buffer that ends
  // in a null.
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    message = "cannot create a file in " + path.parent_path().string() + ": " + ErrnoText(errno);
    zip_fclose(entry);
    return false;
  }
  const std::string tmp(name.data());
  // Closes and removes what is open so far, so it may be used only while both fd and entry are
  // open.
  auto fail = [&](std::string why) {
    message = std::move(why);
    close(fd);
    unlink(tmp.c_str());
    zip_fclose(entry);
    return false;
  };
  char block[kBlockSize];
  zip_uint64_t total = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(entry, block, sizeof block);
    // The message is built before fail runs, while entry is still open for zip_file_strerror.
    if (n < 0)
      return fail("cannot read " + path.filename().string() + " from the archive: " + zip_file_strerror(entry));
    if (n == 0) break;
    total += static_cast<zip_uint64_t>(n);
    // The bound in UnzipArchive was checked against declared sizes, so stopping here keeps it true
    // for the bytes really written.
    if (total > declared)
      return fail("the entry " + path.filename().string() + " inflates beyond its declared " +
                  std::to_string(declared) + " bytes");
    const char* p = block;
    size_t left = static_cast<size_t>(n);
    while (left > 0) {
      // write may take fewer bytes than asked, so the loop goes on from where it stopped; an
      // interrupted call is repeated.
      const ssize_t w = write(fd, p, left);
      if (w < 0) {
        if (errno == EINTR) continue;
        return fail("cannot write " + path.string() + ": " + ErrnoText(errno));
      }
      p += w;
      left -= static_cast<size_t>(w);
    }
  }
  // mkstemp creates the file for its owner alone, hence the wider mode. fsync comes before the
  // rename, so that after a power loss the final name does not point to content that never reached
  // the disk.
  if (fchmod(fd, 0644) != 0 || fsync(fd) != 0) return fail("cannot write " + path.string() + ": " + ErrnoText(errno));
  // fail is not used here because it would close fd a second time, and that number may by then
  // belong to a file another thread has opened.
  if (close(fd) != 0) {
    message = "cannot write " + path.string() + ": " + ErrnoText(errno);
    unlink(tmp.c_str());
    zip_fclose(entry);
    return false;
  }
  zip_fclose(entry);
  // Readers of the path see either the old file or the complete new one; if the rename fails, the
  // old one stays.
  if (rename(tmp.c_str(), path.c_str()) != 0) {
    message = "cannot write " + path.string() + ": " + ErrnoText(errno);
    unlink(tmp.c_str());
    return false;
  }
  return true;
}

// An archive with no entries: the end record alone. The zip library writes no file for it.
constexpr char kEmptyArchive[22] = {'P', 'K', 5, 6};

}  // namespace

void ZipHelper::Logs(std::string_view message) { Log::w("ZipHelper", message); }

ZipHelper::ExtractionBound ZipHelper::GetExtractionBound() {
  std::lock_guard<std::mutex> lock(g_filterMutex);
  return g_bound;
}

void ZipHelper::SetExtractionBound(ExtractionBound bound) {
  std::lock_guard<std::mutex> lock(g_filterMutex);
  g_bound = bound;
}

std::string ZipHelper::UnsafeEntryName(std::string_view name) {
  if (name.empty()) return {};
  // A leading backslash counts as well, since names may come from archives made on Windows.
  if (name.front() == '/' || name.front() == '\\') return "has an absolute path";
  // Catches drive prefixes: "C:x" is refused even without a slash after the colon.
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
    return "has an absolute path";
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    // The whole part has to equal "..", and both slash kinds separate parts: "a\\..\\b" is refused
    // while "a/..b" passes.
    if (name.substr(start, end - start) == "..") return "steps out of its folder with \"..\"";
    start = end + 1;
  }
  return {};
}

int ZipHelper::UnzipArchive(const std::string& ZipFile, const std::string& TargetDirectory, const std::string& Password,
                            bool OverWrite, const std::string& filterFileName, std::string* message) {
  std::string error;
  // Logs the reason, hands it to the caller if wanted and gives the failure code, so each error
  // exit is a single return.
  auto failed = [&](std::string why) {
    Log::e("==解压错误:" + why);
    if (message) *message = std::move(why);
    return 1;
  };

  std::error_code ec;
  if (TargetDirectory.empty()) return failed("no target folder given");
  if (std::string why; !engine::files::MakeFolder(TargetDirectory, &why))
    return failed("cannot create the folder " + TargetDirectory + ": " + why);
  const fs::path base(TargetDirectory);

  // The archive library opens what it is given and waits on a FIFO.
  if (!engine::files::IsRegularFile(ZipFile)) return failed("the archive " + ZipFile + " is not a regular file");
  int code = 0;
  zip_t* archive = zip_open(ZipFile.c_str(), ZIP_RDONLY, &code);
  if (!archive) return failed("cannot open the archive " + ZipFile + ": " + LibzipError(code));
  // Frees the archive on each return path. zip_discard writes nothing back, which suits an archive
  // opened read-only.
  struct Closer {
    zip_t* z;
    ~Closer() { zip_discard(z); }
  } closer{archive};
  if (!Password.empty()) zip_set_default_password(archive, Password.c_str());

  // Every entry is checked before anything is written, so a hostile archive leaves nothing.
  std::vector<Planned> plan;
  // One copy serves the whole run, so a SetExtractionBound from another thread does not change the
  // limits halfway.
  const ExtractionBound bound = GetExtractionBound();
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  // The count includes entries that the loop would skip, so an oversized archive is refused before
  // a name is read.
  if (count > 0 && static_cast<uint64_t>(count) > bound.maxEntries)
    return failed("the archive holds " + std::to_string(count) + " entries, more than the bound of " +
                  std::to_string(bound.maxEntries) + "; the archive is refused");
  uint64_t totalSize = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* raw = zip_get_name(archive, index, 0);
    if (!raw) return failed("cannot read the name of entry " + std::to_string(i) + ": " + zip_strerror(archive));
    const std::string name(raw);
    // The match is on the full name, so files under a folder with ".zip" in its name are left out
    // along with nested archives.
    if (Contains(name, "__MACOSX") || Contains(name, ".DS_Store") || Contains(name, ".zip")) continue;
    // A case-sensitive part of the full name: the filter "lang/" keeps "res/lang/en.txt". Entries
    // dropped here are not checked further, as nothing is written for them.
    if (!filterFileName.empty() && !Contains(name, filterFileName)) continue;
    if (name.empty()) continue;

    std::string why = UnsafeEntryName(name);
    if (why.empty()) why = UnsafeEntryType(archive, index);
    if (why.empty()) why = LinkOnTheWay(base, name);
    // One bad entry fails the whole archive instead of being skipped.
    if (!why.empty()) return failed("the entry \"" + name + "\" " + why + "; the archive is refused");

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
      return failed("cannot read the size of the entry \"" + name + "\": " + zip_strerror(archive));
    totalSize += st.size;
    // The single size is tested as well as the sum, because the 64-bit sum can wrap: a size just
    // below 2^64 added to a small total would give a small number again.
    if (st.size > bound.maxTotalBytes || totalSize > bound.maxTotalBytes)
      return failed("the archive's entries inflate to more than the bound of " + std::to_string(bound.maxTotalBytes) +
                    " bytes; the archive is refused");

    Planned p{index, st.size, name, {}, {}};
    // A trailing slash marks a folder. "a/b/c.txt" splits into "a/b/" and "c.txt", "a/b/" into
    // "a/b/" and an empty file part, and "c.txt" has an empty folder part.
    const bool isFolder = name.back() == '/';
    const std::string trimmed = isFolder ? name.substr(0, name.size() - 1) : name;
    const size_t slash = trimmed.rfind('/');
    const std::string folder = isFolder ? trimmed : (slash == std::string::npos ? "" : trimmed.substr(0, slash));
    if (!folder.empty()) p.folderPart = folder + "/";
    if (!isFolder) p.filePart = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    // Applies to a file whose last part is exactly "Android"; a folder of that name keeps it.
    if (p.filePart == "Android") p.filePart = "ZipAndroid";
    plan.push_back(std::move(p));
  }

  std::set<std::string> written;
  for (const Planned& p : plan) {
    const fs::path folder = p.folderPart.empty() ? base : base / p.folderPart;
    // Parents are made for files too, so an archive that lists no folder entries still unpacks.
    if (!fs::is_directory(folder, ec))
      if (std::string why; !engine::files::MakeFolder(folder, &why))
        return failed("cannot create the folder " + folder.string() + ": " + why);
    // Folder entries end here. For a name that occurs twice the first entry is written and later
    // ones are passed over, even with OverWrite.
    if (p.filePart.empty() || !written.insert(p.name).second) continue;
    const fs::path path = folder / p.filePart;
    // An existing file that may not be overwritten is kept and does not count as an error.
    if (fs::exists(path, ec) && !OverWrite) continue;
    // A failure here stops the run, and files already renamed into place stay.
    if (!ExtractAtomically(archive, p.index, p.size, path, error)) return failed(error);
  }
  if (message) message->clear();
  return 0;
}

void ZipHelper::UnZip(const std::string& zipPath, const std::string& targetDir, UnZipCallBack callBack) {
  Logs("==开始主线程解压!");
  std::string message;
  // Runs to the end on the calling thread, and the callback is called before UnZip returns. The
  // filter is whatever the latest AsyncUnZip left behind.
  const int result = UnzipArchive(zipPath, targetDir, "", true, LastFilter(), &message);
  if (callBack) callBack(result == 0, result == 0 ? std::string() : message);
}

void ZipHelper::AsyncUnZip(const std::string& zipPath, const std::string& targetDir, UnZipCallBack callBack,
                           const std::string& filterFileName) {
  // Remembered for a later UnZip only. The job below captures its own copy, so a second AsyncUnZip
  // does not change the filter of one already running.
  RememberFilter(filterFileName);
  WaitForFreeWorker();
  // mutable lets the job move the callback on into the posted function; otherwise its captures
  // would be const and be copied.
  engine::WorkerPool::Instance().Run([zipPath, targetDir, filterFileName, callBack = std::move(callBack)]() mutable {
    Logs("==开始异步解压!");
    std::string message;
    const bool ok = UnzipArchive(zipPath, targetDir, "", true, filterFileName, &message) == 0;
    engine::MainThread::Post([callBack = std::move(callBack), ok, message = std::move(message)] {
      if (callBack) callBack(ok, ok ? std::string() : message);
    });
  });
}

void ZipHelper::AsyncZip(const std::string& dirPath, const std::string& zipFilePath, ZipCallBack callBack) {
  WaitForFreeWorker();
  engine::WorkerPool::Instance().Run([dirPath, zipFilePath, callBack = std::move(callBack)]() mutable {
    Logs("==开始异步压缩!");
    const bool ok = ZipFolder(dirPath, zipFilePath);
    // The callback gets success or failure alone; the reason is in the log that ZipFolder writes.
    engine::MainThread::Post([callBack = std::move(callBack), ok] {
      if (callBack) callBack(ok);
    });
  });
}

bool ZipHelper::ZipFolder(const std::string& dirPath, const std::string& zipFilePath) {
  if (dirPath.empty()) {
    Logs("==要压缩的文件夹不能为空！");
    return false;
  }
  std::error_code ec;
  if (!fs::is_directory(dirPath, ec)) {
    Logs("==要压缩的文件夹不存在！");
    return false;
  }
  std::string dir = dirPath;
  if (dir.back() != '/') dir += '/';
  // With no name given the archive lands beside the folder: "/data/logs/" gives "/data/logs.zip".
  const std::string out = zipFilePath.empty() ? dir.substr(0, dir.size() - 1) + ".zip" : zipFilePath;

  int code = 0;
  // ZIP_TRUNCATE makes libzip ignore old content, but the file is replaced only at zip_close, so
  // the discards below leave an older archive as it was.
  zip_t* archive = zip_open(out.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) {
    Logs("cannot create the archive " + out + ": " + LibzipError(code));
    return false;
  }
  std::string message;
  // An older archive inside the folder is not packed into the new one.
  const fs::path self = fs::weakly_canonical(out, ec);
  // If the archive's own path cannot be resolved, the empty skip name turns that test off in
  // Compress.
  if (!Compress(dir, archive, dir, &message, ec ? std::string() : self.string())) {
    zip_discard(archive);
    Logs(message);
    return false;
  }
  if (zip_get_num_entries(archive, 0) == 0) {
    zip_discard(archive);
    std::string error;
    if (!engine::files::WriteAtomic(out, std::string_view(kEmptyArchive, sizeof kEmptyArchive), &error)) {
      Logs("cannot write the archive " + out + ": " + error);
      return false;
    }
    return true;
  }
  // The files are read and compressed here and not in Compress, so one that has vanished since is
  // reported at this point. A failed zip_close leaves the archive open, so it still has to be
  // discarded, after its error text is taken.
  if (zip_close(archive) != 0) {
    Logs("cannot write the archive " + out + ": " + zip_strerror(archive));
    zip_discard(archive);
    return false;
  }
  return true;
}

bool ZipHelper::Compress(const std::string& strFile, zip* stream, const std::string& staticFile, std::string* message,
                         const std::string& skipFile) {
  auto failed = [&](std::string why) {
    if (message) *message = std::move(why);
    return false;
  };
  std::string dir = strFile;
  if (dir.empty() || dir.back() != '/') dir += '/';
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  // The loop also ends on an error, which the next check turns into a failure; otherwise a
  // half-read folder would be packed as if complete.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  if (ec) return failed("cannot list " + dir + ": " + ec.message());
  // A fixed order makes the same folder give the same archive.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });

  for (const auto& entry : entries) {
    const std::string path = entry.path().string();
    if (Contains(path, ".DS_Store")) continue;
    // Asks about the link and not its target, so a linked folder is left out instead of being
    // entered, and a link to a parent cannot cause endless recursion.
    const auto status = entry.symlink_status(ec);
    if (ec) return failed("cannot read " + path + ": " + ec.message());
    if (fs::is_symlink(status)) {
      Logs("left out the symbolic link " + path);
      continue;
    }
    if (fs::is_directory(status)) {
      // Folders get no entry of their own, so an empty one leaves no trace in the archive.
      if (!Compress(path, stream, staticFile, message, skipFile)) return false;
      continue;
    }
    if (!fs::is_regular_file(status)) {
      Logs("left out " + path + ": not a plain file");
      continue;
    }
    if (!skipFile.empty() && fs::weakly_canonical(entry.path(), ec).string() == skipFile) continue;
    // Guards the cut below, which relies on the path being longer than the root it starts with.
    if (path.size() <= staticFile.size()) return failed("unexpected path " + path);
    // Cuts the root off: with the root "/d/", "/d/a/b.txt" is stored as "a/b.txt". staticFile is
    // passed down unchanged for this, while strFile changes with each level.
    const std::string name = path.substr(staticFile.size());
    // Only notes the path for now; start 0 and length 0 mean the whole file.
    zip_source_t* source = zip_source_file(stream, path.c_str(), 0, 0);
    if (!source) return failed("cannot read " + path + ": " + zip_strerror(stream));
    const zip_int64_t index = zip_file_add(stream, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // zip_file_add takes over the source only when it succeeds, so it has to be freed here.
      zip_source_free(source);
      return failed("cannot add " + name + ": " + zip_strerror(stream));
    }
    const auto i = static_cast<zip_uint64_t>(index);
    // Level 9 is deflate's strongest and slowest setting.
    if (zip_set_file_compression(stream, i, ZIP_CM_DEFLATE, 9) != 0 ||
        zip_file_set_mtime(stream, i, std::time(nullptr), 0) != 0) {
      return failed("cannot add " + name + ": " + zip_strerror(stream));
    }
  }
  return true;
}

}  // namespace Q_SDK
