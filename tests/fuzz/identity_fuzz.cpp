// The identity file as it arrives from the cloud record: Base64 of the record encrypted under
// the identity-file key. The first byte says whether the rest is the file itself or a record
// to be encrypted first (so the fuzzer reaches the record's reader too). Whatever it holds,
// the file is never written over before its bytes are kept aside.
#include <filesystem>

#include "foundation/build_setting.h"
#include "foundation/json_util.h"
#include "tests/fuzz/fuzz_target.h"

namespace fs = std::filesystem;
using Quorvan::Core::UserData;

QUORVAN_FUZZ_TARGET(identity_file) {
  if (size == 0) return 0;
  static const bool ready = (fuzz::DataFolder(), true);
  (void)ready;
  const fs::path file = UserData::FilePath();
  std::error_code ec;
  fs::remove_all(file.parent_path(), ec);
  std::string bytes(fuzz::Text(data + 1, size - 1));
  if ((data[0] & 1) && !bytes.empty()) {
    auto sealed = UserData::AesEncrypt_ECB(bytes, UserData::Key());
    fuzz::Check(sealed.has_value(), "the identity-file key is not usable");
    bytes = *sealed;
  }
  fuzz::WriteBytes(file, bytes);
  UserData::ResetCache();
  UserData& record = UserData::GetData(true);
  (void)Quorvan::Core::JsonUtil::ToJson(record);
  fuzz::Check(fuzz::Holds(file, bytes) || fuzz::Holds(file.string() + ".bad", bytes),
              "the identity file was lost while being read");
  if (fs::exists(file) && !fuzz::Holds(file, bytes)) fuzz::Fail("the identity file was written over while being read");
  return 0;
}
