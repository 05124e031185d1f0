/*
 * Loads inferences, clues and chapter results into one object and serves them by id or by chapter.
 * Each kind has its own row vector and index, and the templates at the top do the same work for
 * whichever pair they are given. Load must put the rows in place and index them before a query can
 * find anything. The row pointers handed out lead into those vectors, so the vectors must not be
 * resized while a pointer is in use.
 */
#include "gamedata/config_inference_data.h"

#include "engine/media/sprite.h"
#include "foundation/log.h"

namespace {
template <class Row>
Row* Lookup(std::vector<Row>& rows, const TableIndex& index, std::string_view ID) {
  if (ID.empty()) return nullptr;
  if (auto* row = index.Get(rows, ID)) return row;
  Log::w("ID = \"" + std::string(ID) + "\" 没有普通多语言");
  return nullptr;
}

// Walks the index rather than the vector. An id "3_012" counts for chapter 3; an id whose prefix
// is no number counts for chapter 0.
template <class Row>
int CountChapter(const std::vector<Row>& rows, const TableIndex& index, int chapter) {
  int count = 0;
  for (size_t at : index.Rows())
    if (ConfigTables::ChapterOfId(rows[at].ID) == chapter) ++count;
  return count;
}

// Writes the sprite into the shared row, so every holder of that row sees the new picture. The
// bundle is that of the chapter in play, not of the chapter argument, so the two should agree.
template <class Row>
std::vector<Row*> RowsOfChapter(std::vector<Row>& rows, const TableIndex& index, int chapter) {
  std::vector<Row*> result;
  for (size_t at : index.Rows()) {
    Row& row = rows[at];
    if (ConfigTables::ChapterOfId(row.ID) != chapter) continue;
    row.m_Sprite = ConfigTables::LoadChapterSprite(row.PicName);
    result.push_back(&row);
  }
  return result;
}

// With false, empty ids are keys too, so two rows without an ID count as a duplicate. Lookup still
// answers null for an empty ID.
template <class Row>
void IndexAll(const std::vector<Row>& rows, TableIndex& index, const char* table) {
  ConfigTables::IndexUnique(
      rows, index, [](const Row& r) -> const std::string& { return r.ID; }, false,
      "------------>" + std::string(table) + " 有相同的ID:  ", table, "ID");
}
}  // namespace

std::shared_ptr<Config_InferenceData> Config_InferenceData::Create() {
  auto inferences = ConfigTables::LoadTableText(AssetName);
  auto clues = ConfigTables::LoadTableText(ClueAssetName);
  auto results = ConfigTables::LoadTableText(ResultAssetName);
  // Takes the optional by reference because the resulting view points into its string; the three
  // locals must outlive the call to Load.
  auto view = [](const std::optional<std::string>& s) {
    return s ? std::optional<std::string_view>(*s) : std::nullopt;
  };
  return Load(view(inferences), view(clues), view(results));
}

std::shared_ptr<Config_InferenceData> Config_InferenceData::Load(std::optional<std::string_view> inferences,
                                                                 std::optional<std::string_view> clues,
                                                                 std::optional<std::string_view> results) {
  std::shared_ptr<Config_InferenceData> table;
  if (inferences) table = ConfigTables::Load<Config_InferenceData>(*inferences, AssetName);
  if (table) {
    // The class has no BuildIndex, so each index has to be filled here.
    IndexAll(table->inferenceData, table->m_InferenceDataDic, AssetName);
  } else {
    // The clues and results keep their own tables even without inferences.
    Log::e("推论初始失败");
    table = std::make_shared<Config_InferenceData>();
  }

  std::shared_ptr<Clues> clueDoc;
  if (clues) clueDoc = ConfigTables::Load<Clues>(*clues, ClueAssetName);
  if (clueDoc) {
    // The rows move first, because the index is later paired with m_Clues, not with the document
    // that is dropped.
    table->m_Clues = std::move(clueDoc->clueData);
    IndexAll(table->m_Clues, table->m_ClueDatasDic, ClueAssetName);
  } else {
    Log::e("线索初始失败");
  }

  std::shared_ptr<Results> resultDoc;
  if (results) resultDoc = ConfigTables::Load<Results>(*results, ResultAssetName);
  if (resultDoc) {
    table->m_Results = std::move(resultDoc->resultData);
    IndexAll(table->m_Results, table->m_ResultDataDic, ResultAssetName);
  } else {
    Log::e("结果初始失败");
  }
  return table;
}

ClueInfo* Config_InferenceData::GetClueInfo(std::string_view ID) { return Lookup(m_Clues, m_ClueDatasDic, ID); }

InferenceInfo* Config_InferenceData::GetInferenceInfo(std::string_view ID) {
  return Lookup(inferenceData, m_InferenceDataDic, ID);
}

ResultInfo* Config_InferenceData::GetResultInfo(std::string_view ID) { return Lookup(m_Results, m_ResultDataDic, ID); }

int Config_InferenceData::GetCurrentMaxClues(int index) const { return CountChapter(m_Clues, m_ClueDatasDic, index); }

int Config_InferenceData::GetCurrentMaxInferences(int index) const {
  return CountChapter(inferenceData, m_InferenceDataDic, index);
}

std::vector<ClueInfo*> Config_InferenceData::GetCurrentAllClues(int index) {
  return RowsOfChapter(m_Clues, m_ClueDatasDic, index);
}

std::vector<InferenceInfo*> Config_InferenceData::GetCurrentAllInferences(int index) {
  return RowsOfChapter(inferenceData, m_InferenceDataDic, index);
}

ResultInfo* Config_InferenceData::GetResultByChapter(int ChapterID) {
  if (ChapterID < 0) return nullptr;
  // Chapter 3 asks for "R3001" and chapter 12 for "R12001". These ids hold no "_", so the chapter
  // filters cannot select them.
  ResultInfo* row = GetResultInfo("R" + std::to_string(ChapterID) + "001");
  if (row) row->m_Sprite = ConfigTables::LoadStartupSprite(row->PicName);
  return row;
}

std::vector<ResultInfo*> Config_InferenceData::GetAllResult() {
  std::vector<ResultInfo*> result;
  for (size_t at : m_ResultDataDic.Rows()) {
    ResultInfo& row = m_Results[at];
    row.m_Sprite = ConfigTables::LoadStartupSprite(row.PicName);
    result.push_back(&row);
  }
  return result;
}
