/*
 * Runs a scratch picture by repainting a working copy of the sprite's texture. InitTex builds that
 * copy, the brush sizes and two delegates, one for the brush shape and one for the per-pixel
 * write. A press sets m_isEnter, which lets Update extend the stroke each frame, and the release
 * clears it and compares the working alpha with the source's total. Passing the threshold saves
 * the key, calls the chapter root's method and completes the operation.
 */
#include "scenes/props/uidetb.h"

#include <string>

#include "foundation/log.h"
#include "gamedata/game_data_manager.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "scenes/window_main.h"
#include "ui/ui_root.h"

void UIDETB::Init() {
  GameBase::Init();
  m_isEnter = false;
  if (m_Value() == 1) {
    FinishedLook();
    // Naming the base version bypasses this class's override, so restoring a done picture does not
    // go through its CompleteTween call.
    OperationBase::Complete();
    return;
  }
  InitTex();
}

void UIDETB::InitTex() {
  // Integer halving: the default 80 gives radius 40 and squared radius 1600, and 81 gives the
  // same. The brush is measured in texture pixels, not rect units.
  m_radius = m_BrushScale / 2;
  m_sqrtRadius = m_radius * m_radius;
  m_trans = engine::RectTransform::Of(gameObject());
  engine::Vector2 size = m_trans->rect().size();
  m_halfSizedelta = {size.x / 2, size.y / 2};
  UIRoot* root = UIRoot::Instance();
  m_canvas = root ? root->m_Canvas.Get() : nullptr;

  m_DrawShapeMethod = m_DrawShape == DrawShape::Circle
                          ? DrawShapeDelegate([this](engine::Vector2 p) { DrawCircle(p); })
                          : DrawShapeDelegate([this](engine::Vector2 p) { DrawDiamond(p); });
  auto draw = [this](int x, int y, engine::Color c) { Draw(x, y, c); };
  auto erase = [this](int x, int y, engine::Color c) { Eraser(x, y, c); };
  bool drawing = m_DrawType == DrawType::Draw;
  m_DrawTypeMethod = drawing ? DrawTypeDelegate(draw) : DrawTypeDelegate(erase);

  // Cleared before the early return below, so a failed preparation cannot keep the result of an
  // earlier Init.
  measurable_ = false;
  m_maxAlpha = 0;
  if (!m_Image) m_Image = GetComponent<engine::Image>();
  engine::Image* image = m_Image.Get();
  m_regionTex = image && image->sprite ? image->sprite->texture() : nullptr;
  if (!m_regionTex || !m_regionTex->isReadable()) {
    Log::Fault(FaultKind::Template, *this, "UIDETB", m_OperationName, "the picture is not readable");
    m_nowTex.reset();
    return;
  }
  const int w = m_regionTex->width();
  const int h = m_regionTex->height();
  // Texture pixels per rect unit: a 1024-pixel width on a 512-unit rect gives 2. An empty side
  // gives 0 instead of dividing by zero.
  m_Ratio = {size.x > 0 ? w / size.x : 0.0f, size.y > 0 ? h / size.y : 0.0f};

  // The preparation paints every pixel with the other operation: a copy of the cover for
  // Eraser, the picture's colours at alpha 0 for Draw.
  const std::vector<engine::Color32>& src = m_regionTex->GetPixels32();
  std::vector<engine::Color32> work(src);
  uint64_t alphaSum = 0;
  for (size_t i = 0; i < src.size(); ++i) {
    alphaSum += src[i].a;
    if (drawing) work[i].a = 0;
  }
  // Counted in fully opaque pixels, the scale WorkingAlpha uses too: 100 pixels at alpha 128 make
  // about 50.2. The sum is taken from the source, so clearing the copy for Draw does not affect
  // it.
  m_maxAlpha = static_cast<float>(alphaSum / 255.0);
  m_nowTex = engine::Texture2D::Create(name() + "_RendTex", w, h);
  m_nowTex->SetPixels32(work);
  if (alphaSum == 0)
    Log::Fault(FaultKind::Template, *this, "UIDETB", m_OperationName,
               "the picture has no opaque pixel; it cannot be finished");
  else measurable_ = true;

  // Each picture shows its own working texture, not one shared through a bundle material.
  if (!image->material) image->material = engine::Material::Create(name() + "_Mat", "UI/RendTex");
  else if (!image->material->isInstance()) image->material = image->material->Clone();
  Upload();
}

void UIDETB::Upload() {
  if (!m_nowTex) return;
  m_nowTex->Apply();
  if (engine::Image* image = m_Image.Get(); image && image->material) image->material->SetTexture("_RendTex", m_nowTex);
}

void UIDETB::Draw(int x, int y, engine::Color color) {
  if (m_nowTex) m_nowTex->SetPixel(x, y, color);
}

void UIDETB::Eraser(int x, int y, engine::Color color) {
  color.a = 0;
  if (m_nowTex) m_nowTex->SetPixel(x, y, color);
}

// The colour comes from the untouched source, so painting a pixel twice gives the same result.
// PaintBrush's check of m_nowTex covers m_regionTex too, since InitTex creates the working texture
// only after finding the source readable.
void UIDETB::Paint(int x, int y) { m_DrawTypeMethod(x, y, m_regionTex->GetPixel(x, y)); }

void UIDETB::DrawCircle(engine::Vector2 point) { PaintBrush(point, true); }

void UIDETB::DrawDiamond(engine::Vector2 point) { PaintBrush(point, false); }

void UIDETB::PaintBrush(engine::Vector2 point, bool round) {
  if (!m_nowTex || !m_DrawTypeMethod) return;
  const int w = m_nowTex->width(), h = m_nowTex->height();
  // Shifts the origin from the rect's centre to its corner, then scales: at width 512 and ratio 2,
  // local x 0 becomes (0 + 256) * 2 = pixel 512. This relies on a centred pivot.
  const int px = static_cast<int>((point.x + m_halfSizedelta.x) * m_Ratio.x);
  const int py = static_cast<int>((point.y + m_halfSizedelta.y) * m_Ratio.y);
  // Column 0, row 0 and the last column are never painted.
  for (int i = -m_radius; i <= m_radius; ++i) {
    if (px + i <= 0) continue;
    if (px + i >= w - 1) break;
    for (int j = -m_radius; j <= m_radius; ++j) {
      if (round && i * i + j * j >= m_sqrtRadius) continue;
      if (py + j >= h) break;
      if (py + j <= 0) continue;
      Paint(px + i, py + j);
    }
  }
  Upload();
}

bool UIDETB::ToLocal(engine::Vector2 screen, engine::Vector2& local) const {
  engine::RectTransform* rect = m_trans.Get();
  if (!rect) return false;
  engine::Canvas* canvas = m_canvas.Get();
  const engine::Camera* cam = canvas ? canvas->worldCamera.Get() : nullptr;
  return engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, cam, local);
}

void UIDETB::OnPointerDown(engine::PointerEventData& eventData) {
  Window_Main* bag = Bag();
  if (bag && bag->IsSelect(m_SelectItem.m_ItemName)) {
    if (ToLocal(eventData.position, m_startPos)) {
      if (m_DrawShapeMethod) m_DrawShapeMethod(m_startPos);
      m_isEnter = true;
    }
  } else if (!m_SelectItem.m_FailedTopTextId.empty()) {
    if (UIRoot* root = UIRoot::Instance()) root->ShowTop(m_SelectItem.m_FailedTopTextId);
  }
}

void UIDETB::Update() {
  if (!m_isEnter) return;
  engine::Vector3 mouse = engine::Input::mousePosition();
  if (ToLocal({mouse.x, mouse.y}, m_endPos)) {
    DrawDiamond(m_endPos);
    // The midpoint dab narrows gaps in a fast stroke: at one pixel per unit and radius 40, a jump
    // from 0 to 100 paints around 100 and 50, which overlap each other and the dab at 0.
    DrawDiamond({(m_startPos.x + m_endPos.x) / 2, (m_startPos.y + m_endPos.y) / 2});
  }
  m_startPos = m_endPos;
}

double UIDETB::WorkingAlpha() const {
  if (!m_nowTex) return 0;
  uint64_t sum = 0;
  for (const engine::Color32& c : m_nowTex->GetPixels32()) sum += c.a;
  return sum / 255.0;
}

void UIDETB::OnPointerUp(engine::PointerEventData& /*eventData*/) {
  // A release always ends the stroke; only the completion test needs the item.
  m_isEnter = false;
  Window_Main* bag = Bag();
  if (!bag || !bag->IsSelect(m_SelectItem.m_ItemName)) return;
  const double sum = WorkingAlpha();
  Log::i("现在的" + std::to_string(sum));
  if (m_DrawType == DrawType::Draw) Log::i("总共" + std::to_string(m_maxAlpha));
  // Also keeps the division below from a total of 0.
  if (!measurable_) return;
  const double rate = sum / m_maxAlpha;
  // With the default 0.75 and a total of 1000, Draw needs more than 750 revealed, while Eraser
  // needs less than 250 left.
  const bool done =
      m_DrawType == DrawType::Draw ? rate > m_CompleteRate : rate < 1.0 - static_cast<double>(m_CompleteRate);
  if (!done) return;
  // Saved first, so the bag, the chapter root and the pipeline are called with this operation
  // already recorded.
  GameDataManager::SaveOperationData(m_OperationName);
  if (m_SelectItem.m_IsUseDelete) bag->UseItem(true);
  CallRootOperation();
  Complete();
}

void UIDETB::CallRootOperation() {
  MissionManager* manager = MissionManager::Instance();
  MissionBase* root = manager ? manager->m_MissionNow.Get() : nullptr;
  if (!root) return;
  const engine::TypeInfo* type = engine::TypeRegistry::Instance().TypeOf(*root);
  const engine::MethodInfo* method = type ? type->FindMethod(m_OperationName) : nullptr;
  if (!method || method->arg != engine::ArgKind::None) return;
  method->invoke(*root, engine::MethodArg{});
}

void UIDETB::FinishedLook() {
  m_isEnter = false;
  // Init can come here before InitTex has filled m_Image, hence the lookup.
  engine::Image* image = m_Image ? m_Image.Get() : GetComponent<engine::Image>();
  if (image) {
    image->raycastTarget = false;
    if (m_DrawType == DrawType::Draw) {
      if (image->material && image->sprite) image->material->SetTexture("_RendTex", image->sprite->texture());
    } else {
      SetAlpha(image, 0);
    }
  }
  SetEnabled(false);
}

void UIDETB::Complete() {
  FinishedLook();
  CompleteTween(nullptr);
}

QUORVAN_COMPONENT(UIDETB, OperationBase, FIELD(m_DrawShape), FIELD(m_DrawType), FIELD(m_BrushScale),
                  FIELD(m_CompleteRate), FIELD(m_Image));
