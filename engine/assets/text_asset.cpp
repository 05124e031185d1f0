/*
 * Builds text and settings assets from raw bytes; both leave out a leading UTF-8 byte-order mark,
 * text() on each call and Parse once before parsing.
 */
#include "engine/assets/text_asset.h"

#include "engine/core/bounded_json.h"
#include "engine/core/log.h"

namespace engine {

TextAsset::TextAsset(std::string name, std::string bytes) : bytes_(std::move(bytes)) { SetName(std::move(name)); }

std::shared_ptr<TextAsset> TextAsset::Create(std::string name, std::string bytes) {
  return std::make_shared<TextAsset>(std::move(name), std::move(bytes));
}

std::string_view TextAsset::text() const {
  // A view into bytes_, valid only while this asset lives.
  std::string_view t = bytes_;
  if (t.size() >= 3 && t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
  return t;
}

SettingsObject::SettingsObject(std::string name, Json data) : data_(std::move(data)) { SetName(std::move(name)); }

std::shared_ptr<SettingsObject> SettingsObject::Parse(std::string name, std::string_view jsonText) {
  if (jsonText.size() >= 3 && jsonText.substr(0, 3) == "\xEF\xBB\xBF") jsonText.remove_prefix(3);
  std::string why;
  Json data = ParseJsonBounded(jsonText, &why);
  // Valid JSON such as [1, 2] is refused too, since Get and Has look up members by key.
  if (data.is_discarded() || !data.is_object()) {
    LogFault(FaultKind::Content, "TextAsset",
             "Settings object \"" + name + "\" is not a JSON object" + (why.empty() ? "" : " (" + why + ")"));
    return nullptr;
  }
  return std::make_shared<SettingsObject>(std::move(name), std::move(data));
}

const Json& SettingsObject::Get(std::string_view key) const {
  // Static, so the returned reference outlives the call. A member holding null looks the same as a
  // missing one; Has tells them apart.
  static const Json none;
  auto it = data_.find(key);
  return it == data_.end() ? none : *it;
}

}  // namespace engine
