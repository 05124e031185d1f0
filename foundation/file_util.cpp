/*
 * Reads, writes, copies and deletes files and folders, and turns file bytes into UTF-8 text.
 * Writes all pass through one helper that demands a folder in the path and reports failures; reads
 * pass through TryReadFileByPath, which decodes by the byte-order mark. The overloads taking a
 * bare name place it under the persistent data folder or the current directory. Single reads,
 * writes and deletes log their errors, while most folder operations let filesystem exceptions
 * reach the caller.
 */
#include "foundation/file_util.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "foundation/log.h"

namespace fs = std::filesystem;

namespace Quorvan::Core {
namespace {

fs::path P(std::string_view s) { return fs::path(std::string(s)); }

void AppendUtf8(std::string& out, uint32_t cp) {
  // Surrogates and values past the Unicode range have no valid UTF-8 form and become the
  // replacement character U+FFFD.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string FromUtf16(std::string_view b, bool big) {
  std::string out;
  auto unit = [&](size_t i) -> uint32_t {
    const auto hi = static_cast<unsigned char>(b[i]), lo = static_cast<unsigned char>(b[i + 1]);
    return big ? (hi << 8 | lo) : (lo << 8 | hi);
  };
  // The bound needs a full pair of bytes, so an odd byte at the end is dropped.
  for (size_t i = 0; i + 1 < b.size(); i += 2) {
    uint32_t u = unit(i);
    // A high surrogate is joined with the next unit only if that unit is complete and a low
    // surrogate. Otherwise it goes to AppendUtf8 alone and comes out as U+FFFD.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
      uint32_t v = unit(i + 2);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        // Each half gives 10 bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. The extra step of 2 skips the low half.
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, u);
  }
  return out;
}

std::string FromUtf32(std::string_view b, bool big) {
  std::string out;
  // One to three bytes left at the end are dropped.
  for (size_t i = 0; i + 3 < b.size(); i += 4) {
    uint32_t c[4];
    for (int k = 0; k < 4; ++k) c[k] = static_cast<unsigned char>(b[i + k]);
    AppendUtf8(out, big ? (c[0] << 24 | c[1] << 16 | c[2] << 8 | c[3]) : (c[3] << 24 | c[2] << 16 | c[1] << 8 | c[0]));
  }
  return out;
}

}  // namespace

// Text of the bytes by their byte-order mark; UTF-8 without one.
std::string FileUtil::DecodeText(std::string bytes) {
  std::string_view b(bytes);
  auto starts = [&](std::string_view m) { return b.substr(0, m.size()) == m; };
  using namespace std::string_view_literals;
  if (starts("\xEF\xBB\xBF"sv)) return bytes.substr(3);
  // Must come before the UTF-16 test, because FF FE is also the start of this mark. The sv suffix
  // keeps the zero bytes, at which a plain C string would end.
  if (starts("\xFF\xFE\x00\x00"sv)) return FromUtf32(b.substr(4), false);
  if (starts("\x00\x00\xFE\xFF"sv)) return FromUtf32(b.substr(4), true);
  if (starts("\xFF\xFE"sv)) return FromUtf16(b.substr(2), false);
  if (starts("\xFE\xFF"sv)) return FromUtf16(b.substr(2), true);
  return bytes;
}

namespace {

bool Write(std::string_view filePath, std::string_view text, FileAccess access) {
  const auto slash = filePath.rfind('/');
  // "a.txt" is refused here, while "./a.txt" passes.
  if (slash == std::string_view::npos) {
    Log::Fault(FaultKind::Input, "FileUtil",
               "cannot write \"" + std::string(filePath) + "\": the path names no folder");
    return false;
  }
  std::string error;
  // Octal modes: 0600 lets only the owner read and write, 0644 also lets others read.
  if (!engine::files::WriteAtomic(P(filePath), text, &error, access == FileAccess::OwnerOnly ? 0600 : 0644)) {
    // The error names the temporary file; the player's file is the one asked for.
    const std::string cause = engine::files::LastWriteCause();
    Log::Fault(FaultKind::Input, "FileUtil",
               cause.empty() ? error : "cannot write \"" + std::string(filePath) + "\": " + cause);
    return false;
  }
  return true;
}

}  // namespace

std::string FileUtil::PersistentPath(std::string_view name) {
  return engine::Application::persistentDataPath() + "/" + std::string(name);
}

bool FileUtil::WriteFileByPath(std::string_view FilePath, std::string_view Text, FileAccess access) {
  return Write(FilePath, Text, access);
}
bool FileUtil::WriteFile(std::string_view FilePath, std::string_view FileName, std::string_view Text) {
  // The two parts are joined as they are, so FilePath must bring its own final slash: "data" and
  // "a.txt" would give "dataa.txt".
  return WriteFileByPath(std::string(FilePath) + std::string(FileName), Text);
}
bool FileUtil::WriteFile(std::string_view FileName, std::string_view Text) {
  return WriteFileByPath(PersistentPath(FileName), Text);
}

// Folds an unreadable file into an empty text; callers that must tell the two apart use
// TryReadFileByPath.
std::string FileUtil::ReadFileByPath(std::string_view FilePath) { return TryReadFileByPath(FilePath).value_or(""); }

std::optional<std::string> FileUtil::TryReadFileByPath(std::string_view FilePath) {
  // Its files are small texts of the game's own (device, settings, codes).
  auto read = engine::files::Read(P(FilePath), engine::files::kMaxSmallFileBytes);
  // A missing file counts as empty, so nullopt means that the file is there but could not be read.
  if (read.status == engine::files::ReadStatus::Missing) return std::string();
  if (read.status == engine::files::ReadStatus::Unreadable) {
    Log::Fault(FaultKind::Input, "FileUtil", "cannot read \"" + std::string(FilePath) + "\": " + read.error);
    return std::nullopt;
  }
  return DecodeText(std::move(read.bytes));
}
std::string FileUtil::ReadFile(std::string_view FileName) { return ReadFileByPath(PersistentPath(FileName)); }

void FileUtil::DeleteFileByPath(std::string_view path) {
  std::error_code ec;
  const auto p = P(path);
  // Folders and absent paths are left alone without a log. The symlink test also admits a link
  // whose target is gone, which is_regular_file would not, since it follows links.
  if (!fs::is_regular_file(p, ec) && !fs::is_symlink(p, ec)) return;
  // remove also returns false when the file has vanished meanwhile; ec is then clear and nothing
  // is logged.
  if (!fs::remove(p, ec) && ec)
    Log::Fault(FaultKind::Input, "FileUtil", "cannot delete \"" + std::string(path) + "\": " + ec.message());
}
void FileUtil::DeleteFile(std::string_view FileName) { DeleteFileByPath(PersistentPath(FileName)); }

void FileUtil::WriteFileInProject(std::string_view fileName, std::string_view Text) {
  // Joining with an absolute fileName gives that name alone, and the current directory is then
  // ignored.
  WriteFileByPath((fs::current_path() / P(fileName)).string(), Text);
}
std::string FileUtil::ReadFileInProject(std::string_view fileName) {
  return ReadFileByPath((fs::current_path() / P(fileName)).string());
}

void FileUtil::DeleteDirectory(std::string_view directoryPath, bool isDeleteRoot) {
  const auto p = P(directoryPath);
  if (!fs::is_directory(p)) return;
  // Removing the root takes everything below it; the exception for "res" in DeleteAllFile applies
  // only when the root is kept.
  if (isDeleteRoot) fs::remove_all(p);
  else DeleteAllFile(directoryPath, true);
}

void FileUtil::DeleteDirAllFiles(std::string_view directoryPath, bool isDeleteChildDirectory) {
  if (fs::is_directory(P(directoryPath))) DeleteAllFile(directoryPath, isDeleteChildDirectory);
}

void FileUtil::DeleteAllFile(std::string_view folder, bool deleteDir) {
  const auto root = P(folder);
  // Entries are collected first, so that nothing is deleted while the directory iterator is
  // running.
  std::vector<fs::path> dirs, files;
  for (const auto& entry : fs::directory_iterator(root)) {
    // A link to a folder is treated as a file: the link is removed and the folder it points to
    // keeps its contents.
    if (entry.is_directory() && !entry.is_symlink()) dirs.push_back(entry.path());
    else files.push_back(entry.path());
  }
  for (const auto& f : files) fs::remove(f);
  if (!deleteDir) return;
  // The Android "res" folder is kept, and so is every folder that still holds it.
  const bool isAndroid =
      root.filename() == "Android" || (root.filename().empty() && root.parent_path().filename() == "Android");
  for (const auto& d : dirs) {
    // Only a "res" directly under the folder named "Android" is skipped. The name is also
    // recognised in "x/Android/", where the final slash leaves filename empty.
    if (isAndroid && d.filename() == "res") continue;
    DeleteAllFile(d.string(), true);
    // A folder that still holds a kept "res" is not empty, and remove would throw on it.
    if (fs::is_empty(d)) fs::remove(d);
  }
}

void FileUtil::CopyFolder(std::string_view sourcePath, std::string_view destPath, bool CopyChildFolder) {
  const auto src = P(sourcePath), dst = P(destPath);
  if (!fs::is_directory(src)) return;
  engine::files::MakeFolder(dst);
  for (const auto& entry : fs::directory_iterator(src)) {
    if (entry.is_directory()) {
      // Without CopyChildFolder subfolders are skipped entirely, not created empty.
      if (CopyChildFolder) CopyFolder(entry.path().string(), (dst / entry.path().filename()).string(), true);
    } else {
      fs::copy_file(entry.path(), dst / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
  }
}

void FileUtil::CopyFile(std::string_view sourceFileName, std::string_view destFileName, bool overwrite) {
  if (!destFileName.empty()) {
    const auto folder = P(destFileName).parent_path();
    // The target folder is made first because copy_file does not create missing folders. A bare
    // file name has no parent path and needs none.
    if (!folder.empty() && !fs::exists(folder)) engine::files::MakeFolder(folder);
  }
  Q_SDK::FileUtil::CopyFile(sourceFileName, destFileName, overwrite);
}

void FileUtil::CopyDir(std::string_view srcPath, std::string_view aimPath) {
  try {
    std::string aim(aimPath);
    // The slash is needed because names are appended as text below; subfolders arrive without one
    // and get it here.
    if (aim.empty() || aim.back() != '/') aim += '/';
    engine::files::MakeFolder(P(aim));
    for (const auto& entry : fs::directory_iterator(P(srcPath))) {
      const std::string target = aim + entry.path().filename().string();
      if (entry.is_directory()) CopyDir(entry.path().string(), target);
      else fs::copy_file(entry.path(), P(target), fs::copy_options::overwrite_existing);
    }
  } catch (const std::exception&) {
    // Each level catches its own failure. A file that cannot be copied ends the copying of its
    // folder, but the parent's loop goes on with the next entry.
    Log::i("无法复制!");
  }
}

}  // namespace Quorvan::Core

namespace Q_SDK {

// Without overwrite, an existing destination makes copy_file throw instead of being left alone
// silently.
void FileUtil::CopyFile(std::string_view sourceFileName, std::string_view destFileName, bool overwrite) {
  fs::copy_file(fs::path(std::string(sourceFileName)), fs::path(std::string(destFileName)),
                overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none);
}

}  // namespace Q_SDK
