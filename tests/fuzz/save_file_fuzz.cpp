// A save file as it comes from the disk, read into the archive its name belongs to. The first
// byte picks the archive; the rest is the file. A file read whole stays as it was; one that
// was not kept its original bytes aside, and one that could not be used leaves the empty
// archive. A file that was read is rewritten, what it kept put back, and reads the same again.
#include <filesystem>
#include <type_traits>

#include "foundation/json_util.h"
#include "tests/fuzz/fuzz_target.h"
#include "gamedata/chapter_archives.h"
#include "gamedata/file_manager.h"
#include "gamedata/template_data.h"
#include "gamedata/tip_manager.h"

namespace {

namespace fs = std::filesystem;
using Quorvan::Core::JsonUtil;

template <class T>
void ReadArchive(const std::string& name, std::string_view bytes) {
  const fs::path path = fs::path(FileManager::savePath()) / name;
  fuzz::WriteBytes(path, bytes);
  std::shared_ptr<T> archive;
  if constexpr (std::is_base_of_v<TemplateData, T>) archive = TemplateData::Create<T>(name);
  else archive = T::Create(name);
  fuzz::Check(archive != nullptr, "no archive");
  if (fs::exists(path)) {
    fuzz::Check(fuzz::Holds(path, bytes), "the save file was written over while being read");
    // Rewritten with what the read kept put back, it reads as the same archive again.
    const std::string read = JsonUtil::ToJson(*archive);
    archive->SaveData();
    std::shared_ptr<T> again;
    if constexpr (std::is_base_of_v<TemplateData, T>) again = TemplateData::Create<T>(name);
    else again = T::Create(name);
    fuzz::Check(JsonUtil::ToJson(*again) == read, "a rewrite changed what the archive reads");
    return;
  }
  fuzz::Check(fuzz::Holds(path.string() + ".bad", bytes), "an unusable save file was not kept aside whole");
  fuzz::Check(JsonUtil::ToJson(*archive) == JsonUtil::ToJson(T()), "an unusable save file left a non-empty archive");
}

void ReadTips(std::string_view bytes) {
  const fs::path path = fs::path(FileManager::savePath()) / "GameTips";
  fuzz::WriteBytes(path, bytes);
  auto tips = FileManager::ReadAs<std::vector<AlreadyBuyTip>>("GameTips");
  if (fs::exists(path)) fuzz::Check(fuzz::Holds(path, bytes), "the tips file was written over while being read");
  else fuzz::Check(!tips && fuzz::Holds(path.string() + ".bad", bytes), "an unusable tips file was not kept aside");
}

}  // namespace

QUORVAN_FUZZ_TARGET(save_file) {
  if (size == 0) return 0;
  static const bool ready = (fuzz::DataFolder(), FileManager::Init(), true);
  (void)ready;
  std::error_code ec;
  fs::remove_all(FileManager::savePath(), ec);
  fs::create_directories(FileManager::savePath());
  const std::string_view bytes = fuzz::Text(data + 1, size - 1);
  switch (data[0] % 8) {
    case 0: ReadArchive<TemplateData>("MainData", bytes); break;
    case 1: ReadArchive<Archive_SettingData>("SettingData", bytes); break;
    case 2: ReadArchive<Save_AnalysisData>("AnalysisData", bytes); break;
    case 3: ReadArchive<Archive_MissionData>("1MissionData", bytes); break;
    case 4: ReadArchive<Archive_BagData>("1Bag", bytes); break;
    case 5: ReadArchive<Archive_ClueData>("1Clue", bytes); break;
    case 6: ReadArchive<Archive_MailData>("1Mail", bytes); break;
    default:
      if (data[0] % 16 == 7) ReadArchive<Archive_PhoneChatData>("1PhoneChats", bytes);
      else ReadTips(bytes);
  }
  return 0;
}
