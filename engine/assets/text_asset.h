#pragma once
// Assets whose content is text: raw text assets (tables, any bytes) and settings objects
// (a JSON document of named values read by the code that owns the settings).
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/asset.h"
#include "engine/core/type_registry.h"

namespace engine {

class TextAsset : public Asset {
 public:
  TextAsset() = default;
  TextAsset(std::string name, std::string bytes);
  static std::shared_ptr<TextAsset> Create(std::string name, std::string bytes);

  // The bytes as UTF-8 text, a leading byte-order mark left out.
  std::string_view text() const;
  // The file's bytes, exactly.
  const std::string& bytes() const { return bytes_; }
  size_t dataSize() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

class SettingsObject : public Asset {
 public:
  SettingsObject() = default;
  SettingsObject(std::string name, Json data);
  // Null (with a log line naming the asset) when the text is not a JSON object.
  static std::shared_ptr<SettingsObject> Parse(std::string name, std::string_view jsonText);

  const Json& data() const { return data_; }
  // A member, or null when missing.
  const Json& Get(std::string_view key) const;
  bool Has(std::string_view key) const { return data_.contains(key); }

 private:
  Json data_ = Json::object();
};

}  // namespace engine
