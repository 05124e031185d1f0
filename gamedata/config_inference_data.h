#pragma once
// Clues ("ClueData"), inferences ("InferenceData") and chapter results ("ResultData") of the
// clue board. Row ids begin with the chapter number and "_"; a chapter's result is "R<n>001".
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_util.h"
#include "gamedata/config_language_data.h"
#include "gamedata/config_table.h"

namespace engine {
class Sprite;
}

struct ClueInfo : LanguageInfo {
  std::string ClueName;
  std::string PicName;
  std::string EndChat;
  std::shared_ptr<engine::Sprite> m_Sprite;  // set at run time
};
QUORVAN_JSON_FIELDS_DERIVED(ClueInfo, LanguageInfo, ClueName, PicName, EndChat);

struct InferenceInfo : LanguageInfo {
  std::string InName;
  std::string PicName;
  std::vector<std::string> Compound;  // the clue ids that prove it
  std::shared_ptr<engine::Sprite> m_Sprite;
  std::string EndChat;
};
QUORVAN_JSON_FIELDS_DERIVED(InferenceInfo, LanguageInfo, InName, PicName, Compound, EndChat);

struct ResultInfo : LanguageInfo {
  std::string ResultName;
  std::string PicName;
  std::vector<std::string> Compound;  // the inference ids that prove it
  std::shared_ptr<engine::Sprite> m_Sprite;
  std::string EndChat;
};
QUORVAN_JSON_FIELDS_DERIVED(ResultInfo, LanguageInfo, ResultName, PicName, Compound, EndChat);

// The "ClueData" and "ResultData" documents.
struct Clues {
  std::vector<ClueInfo> clueData;
};
QUORVAN_JSON_FIELDS(Clues, clueData);
struct Results {
  std::vector<ResultInfo> resultData;
};
QUORVAN_JSON_FIELDS(Results, resultData);

// "InferenceData" with the clue and result tables kept beside it. Every id is indexed,
// empty ones too.
class Config_InferenceData {
 public:
  static constexpr const char* AssetName = "InferenceData";
  static constexpr const char* ClueAssetName = "ClueData";
  static constexpr const char* ResultAssetName = "ResultData";
  std::vector<InferenceInfo> inferenceData;
  TableIndex m_InferenceDataDic;
  std::vector<ClueInfo> m_Clues;
  TableIndex m_ClueDatasDic;
  std::vector<ResultInfo> m_Results;
  TableIndex m_ResultDataDic;

  // Loads the three assets in the order inferences, clues, results. A missing or unreadable
  // one logs "推论初始失败", "线索初始失败" or "结果初始失败" and leaves only its own index
  // empty. A repeated id logs an error naming it and throws ConfigTableError.
  static std::shared_ptr<Config_InferenceData> Create();
  static std::shared_ptr<Config_InferenceData> Load(std::optional<std::string_view> inferences,
                                                    std::optional<std::string_view> clues,
                                                    std::optional<std::string_view> results);

  // The rows or null; a non-empty id without a row warns "ID = \"<id>\" 没有普通多语言".
  ClueInfo* GetClueInfo(std::string_view ID);
  InferenceInfo* GetInferenceInfo(std::string_view ID);
  ResultInfo* GetResultInfo(std::string_view ID);

  // Chapter filters (chapter = ConfigTables::ChapterOfId of the row id), table order.
  int GetCurrentMaxClues(int index) const;
  int GetCurrentMaxInferences(int index) const;
  // Each row first gets its PicName picture from the chapter in play.
  std::vector<ClueInfo*> GetCurrentAllClues(int index);
  std::vector<InferenceInfo*> GetCurrentAllInferences(int index);
  // Null for a negative chapter; else the row "R<chapter>001" with its picture from the
  // start-up bundle "textures", or null when there is no such row.
  ResultInfo* GetResultByChapter(int ChapterID);
  // Every result row, each with its picture from "textures".
  std::vector<ResultInfo*> GetAllResult();
};
QUORVAN_JSON_FIELDS(Config_InferenceData, inferenceData);
