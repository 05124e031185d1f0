#pragma once
// Whole-file UTF-8 text reads and writes, file and folder delete and copy. Text writes are
// atomic (a temporary file beside the target, synced, then renamed over it), so a failed
// write leaves the old file. Text operations never raise: writes report false, reads "",
// both with a warning. Folder operations pass file-system errors (std::filesystem) on.
#include <optional>
#include <string>
#include <string_view>

namespace Quorvan::Core {

enum class FileAccess { Shared, OwnerOnly };

class FileUtil {
 public:
  static bool WriteFileByPath(std::string_view FilePath, std::string_view Text, FileAccess access = FileAccess::Shared);
  static bool WriteFile(std::string_view FilePath, std::string_view FileName, std::string_view Text);
  static bool WriteFile(std::string_view FileName, std::string_view Text);
  // The file's text without a byte-order mark (UTF-16 and UTF-32 files marked as such are
  // turned into UTF-8); "" without a log line when the file is missing.
  static std::string ReadFileByPath(std::string_view FilePath);
  // The same, but nothing (with the warning) when something is at the path that cannot be
  // read whole: no permission, an I/O error, a folder. Callers that write the file back must
  // not take that for a missing file.
  static std::optional<std::string> TryReadFileByPath(std::string_view FilePath);
  // The text of file bytes: a byte-order mark is dropped, UTF-16 and UTF-32 become UTF-8.
  static std::string DecodeText(std::string bytes);
  static std::string ReadFile(std::string_view FileName);
  static void DeleteFileByPath(std::string_view path);
  static void DeleteFile(std::string_view FileName);
  static void WriteFileInProject(std::string_view fileName, std::string_view Text);
  static std::string ReadFileInProject(std::string_view fileName);
  static void DeleteDirectory(std::string_view directoryPath, bool isDeleteRoot);
  static void DeleteDirAllFiles(std::string_view directoryPath, bool isDeleteChildDirectory);
  static void DeleteAllFile(std::string_view folder, bool deleteDir);
  static void CopyFolder(std::string_view sourcePath, std::string_view destPath, bool CopyChildFolder);
  // Creates the destination's folder when it is missing, then copies.
  static void CopyFile(std::string_view sourceFileName, std::string_view destFileName, bool overwrite);
  static void CopyDir(std::string_view srcPath, std::string_view aimPath);

  // The persistent data folder joined with `name`.
  static std::string PersistentPath(std::string_view name);
};

}  // namespace Quorvan::Core

namespace Q_SDK {

// The service layer's name for the same operations, but for CopyFile, which fails when the
// destination's folder is missing instead of making it.
class FileUtil : public Quorvan::Core::FileUtil {
 public:
  static void CopyFile(std::string_view sourceFileName, std::string_view destFileName, bool overwrite);
};

}  // namespace Q_SDK
