#include "foundation/json_util.h"

#include <cctype>
#include <cmath>

#include "foundation/number_text.h"
#include "engine/core/log.h"
#include "foundation/log.h"

namespace Quorvan::Core {

void JsonReadContext::Push(std::string_view member) { path_.emplace_back(member); }
void JsonReadContext::PushIndex(size_t index) { path_.push_back("[" + std::to_string(index) + "]"); }
void JsonReadContext::Pop() {
  if (!path_.empty()) path_.pop_back();
}

void JsonReadContext::Warn(std::string_view what) {
  std::string where;
  for (const auto& p : path_) {
    if (!where.empty() && p.front() != '[') where += '.';
    where += p;
  }
  std::string line = source_.empty() ? std::string("json") : source_;
  if (!where.empty()) line += " " + where;
  line += ": ";
  line += what;
  warnings_.push_back(std::move(line));
}

void JsonReadContext::Flush() const {
  for (const auto& w : warnings_) Log::w(w);
}

namespace json_detail {

std::string NumberText(const Json& v) {
  if (v.is_number_unsigned()) return std::to_string(v.get<unsigned long long>());
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  return v.dump();  // shortest round-trip form, C locale
}

std::string FloatText(double d) { return std::isfinite(d) ? Json(d).dump() : std::string("(not finite)"); }

std::optional<long long> ParseInteger(std::string_view text) { return NumberText::Read<long long>(text, kSavedNumber); }

std::optional<double> ParseFloat(std::string_view text) {
  return NumberText::Read<double>(text, NumberRule::Spaces | NumberRule::PlusSign);
}

const char* KindName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "a list";
    case Json::value_t::string: return "a text";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::binary: return "binary data";
    default: return "a number";
  }
}

}  // namespace json_detail

void JsonUtil::WarnEmptyInput() { Log::w("--------JsonUtil.FormJson json string is NULL--------"); }
// The game's own line, on the engine's log at information level (printed in every build).
void JsonUtil::WarnParseFailure(std::string_view fileName, std::string_view what) {
  engine::LogInfo(std::string(fileName) + "-----json字符串序列化为对象 异常-----" + std::string(what));
}
void JsonUtil::WarnTooDeep(std::string_view fileName) {
  WarnParseFailure(fileName, "the text nests deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels");
}
void JsonUtil::WarnMissingObject() { Log::w("--------JsonUtil.ToJson object is NULL--------"); }

}  // namespace Quorvan::Core
