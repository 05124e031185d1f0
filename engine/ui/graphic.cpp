/*
 * Works out, for interface elements, where a picture lies, whether a screen point hits it, how
 * large an element wants to be and how text breaks into lines. A hit test first passes the masks
 * and canvas groups above an object, and an image may then look at the alpha of one texel. Text
 * takes one path: tags are stripped, UTF-8 becomes code points, the current FontMetric measures
 * them, lines are cut and encoded again. That metric is shared by all texts, and replacing it
 * raises a counter that makes their kept measures stale. The collectors walk an object tree and
 * gather the pictures its components name, for PictureCache to decode ahead of use.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/media/picture_cache.h"
#include "engine/templates/references.h"
#include "engine/ui/event_system.h"

namespace engine {

// ---- graphic ----------------------------------------------------------------------------------

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

// The search starts at the object itself and passes over canvases that are inactive or disabled;
// null means none was found up to the root.
Canvas* Graphic::canvas() const {
  for (GameObject* g = gameObject(); g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

void Graphic::OnEnable() {}
void Graphic::OnDisable() {}

// Neither the object's own rectangle nor raycastTarget is looked at here, so a caller has to test
// those itself.
bool Graphic::Raycast(Vector2 screen, const Camera* cam) const {
  // Masks and canvas groups from here up to the nearest canvas that sorts on its own.
  for (const GameObject* g = gameObject(); g; g = g->parent()) {
    bool stop = false;
    for (Component* c : g->components()) {
      // A mask on the object itself does not cut that object's own hits, only those of objects
      // below it.
      if (auto* m = ComponentAs<Mask>(c); m && m->isActiveAndEnabled() && g != gameObject()) {
        if (!m->IsRaycastLocationValid(screen, cam)) return false;
      } else if (auto* cv = ComponentAs<Canvas>(c); cv && cv->isActiveAndEnabled() && cv->overrideSorting) {
        // Only noted, not acted on at once, so that a mask on the same object as this canvas still
        // counts whatever the order of the components.
        stop = true;
      }
    }
    if (stop) break;
  }
  return CanvasGroup::AllowsRaycasts(gameObject());
}

Color Graphic::drawnColor() const {
  Color c = color;
  // Only the returned copy changes: a colour with alpha 0.8 under an inherited alpha of 0.5 is
  // drawn at 0.4, while the field keeps 0.8.
  c.a *= CanvasGroup::InheritedAlpha(gameObject());
  return c;
}

void Graphic::SetNativeSize() {
  const float w = preferredWidth(), h = preferredHeight();
  // A negative size means "no opinion", as the base class answers, and leaves the rectangle alone.
  // An image without a sprite answers 0, so it does shrink to nothing.
  if (w < 0 || h < 0) return;
  RectTransform* rt = rectTransform();
  // The anchors must coincide first: with them apart, the size delta would be added to the stretch
  // between them instead of being the size itself.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({w, h});
}

// ---- image ------------------------------------------------------------------------------------

float Image::preferredWidth() const { return sprite ? sprite->rect().width : 0.0f; }
float Image::preferredHeight() const { return sprite ? sprite->rect().height : 0.0f; }

Rect Image::PictureRect() const {
  RectTransform* rt = rectTransform();
  Rect r = rt->rect();
  // Sliced images fill their whole rectangle, and an empty rectangle leaves here before its height
  // is divided by.
  if (!preserveAspect || !sprite || type == Type::Sliced || r.width <= 0 || r.height <= 0) return r;
  const Rect sr = sprite->textureRect();
  if (sr.width <= 0 || sr.height <= 0) return r;
  const float aspect = sr.width / sr.height;
  // The rectangle is wider than the picture, so the height is kept. A square picture in 200 x 100
  // becomes 100 wide, and with a pivot of 0.5 the free 100 units move it 50 to the right.
  if (r.width / r.height > aspect) {
    const float w = r.height * aspect;
    r.x += (r.width - w) * rt->pivot().x;
    r.width = w;
  } else {
    // Here the width is kept: a 2:1 picture in 100 x 200 becomes 50 high, and a pivot of 0 leaves
    // all the free 150 units above it.
    const float h = r.width / aspect;
    r.y += (r.height - h) * rt->pivot().y;
    r.height = h;
  }
  return r;
}

bool Image::Raycast(Vector2 screen, const Camera* cam) const {
  if (!Graphic::Raycast(screen, cam)) return false;
  if (alphaHitTestMinimumThreshold <= 0 || !sprite) return true;
  const auto& tex = sprite->texture();
  // Without readable pixels there is no alpha to test, so the whole rectangle counts as a hit.
  if (!tex || !tex->isReadable() || tex->width() <= 0) return true;
  RectTransform* rt = rectTransform();
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screen, cam, local)) return false;
  const Rect r = rt->rect();
  if (r.width <= 0 || r.height <= 0) return false;
  const float u = (local.x - r.x) / r.width, v = (local.y - r.y) / r.height;
  const Rect sr = sprite->rect();
  // The place within the rectangle is carried over to the sprite's part of the texture: with sr.x
  // 64, a width of 32 and u 0.5 it is column 80. At u = 1 in a texture 96 wide the result would be
  // 96, one past the end, hence the clamp.
  const int px = std::clamp(static_cast<int>(sr.x + u * sr.width), 0, tex->width() - 1);
  const int py = std::clamp(static_cast<int>(sr.y + v * sr.height), 0, tex->height() - 1);
  return tex->GetPixel(px, py).a >= alphaHitTestMinimumThreshold;
}

// Duplicates are kept: a picture named by two fields is added twice. What `out` already holds
// stays.
void Image::PicturesOf(const Component& c, std::vector<std::shared_ptr<Picture>>& out) {
  auto add = [&out](const Asset& asset) {
    // A field may report assets of other kinds; only sprites that have a texture with a picture
    // behind it are taken.
    if (auto* shown = dynamic_cast<const Sprite*>(&asset); shown && shown->texture())
      if (const auto& picture = shown->texture()->picture()) out.push_back(picture);
  };
  for (const TypeInfo* type = c.GetTypeInfo(); type; type = type->base())
    for (const FieldInfo& field : type->ownFields())
      if (field.assets) field.assets(c, add);
}

namespace {
// Whose pictures: what is shown now; what shows once the root is active (what is active and
// enabled of itself below it); or everything under the root, hidden or not.
enum class Reach { Shown, WhenShown, All };

// The pictures the components under `root` show or name, as far as `reach` goes.
void CollectPictures(GameObject* root, Reach reach, std::vector<std::shared_ptr<Picture>>& out) {
  // The lambda receives itself as `self`, because a lambda held in an `auto` variable cannot call
  // itself by name.
  auto visit = [&](auto&& self, GameObject* go, bool top) -> void {
    // Returning here skips the whole subtree, since nothing below an inactive object is active in
    // the hierarchy.
    if (reach == Reach::Shown && !go->activeInHierarchy()) return;
    // The root is exempt because it may be hidden now and is to be opened; a child switched off of
    // itself would stay hidden even then.
    if (reach == Reach::WhenShown && !top && !go->activeSelf()) return;
    for (Component* c : go->components()) {
      const auto* behaviour = ComponentAs<Behaviour>(c);
      // Components that are not behaviours have no enabled flag and are always taken. Outside
      // Reach::Shown only the component's own flag is asked, as its object may be inactive at this
      // moment.
      if (behaviour && !(reach == Reach::Shown ? behaviour->isActiveAndEnabled() : behaviour->enabled())) continue;
      Image::PicturesOf(*c, out);
    }
    for (GameObject* child : go->children()) self(self, child, false);
  };
  if (root) visit(visit, root, true);
}
}  // namespace

// A null root, or a tree without pictures, still reaches Prefetch, with an empty list and the
// callback.
void Image::PrefetchShown(GameObject* root, std::function<void()> ready) {
  std::vector<std::shared_ptr<Picture>> pictures;
  CollectPictures(root, Reach::Shown, pictures);
  PictureCache::Instance().Prefetch(pictures, std::move(ready));
}

void Image::PicturesWhenShown(GameObject* root, std::vector<std::shared_ptr<Picture>>& out) {
  CollectPictures(root, Reach::WhenShown, out);
}

void Image::PicturesUnder(GameObject* root, std::vector<std::shared_ptr<Picture>>& out) {
  CollectPictures(root, Reach::All, out);
}

void Image::PrefetchWhenShown(GameObject* root, std::function<void()> ready) {
  std::vector<std::shared_ptr<Picture>> pictures;
  CollectPictures(root, Reach::WhenShown, pictures);
  PictureCache::Instance().Prefetch(pictures, std::move(ready));
}

// ---- masks ------------------------------------------------------------------------------------

bool Mask::IsRaycastLocationValid(Vector2 screen, const Camera* cam) const {
  // A mask that is switched off cuts nothing away, so every point passes.
  if (!isActiveAndEnabled()) return true;
  return RectTransformUtility::RectangleContainsScreenPoint(RectTransform::Of(gameObject()), screen, cam);
}

// ---- text -------------------------------------------------------------------------------------

namespace {
// A static inside the function is built on first use, so a metric can be set even while other
// static objects are being initialised. An empty slot means the default metric.
std::shared_ptr<FontMetric>& MetricSlot() {
  static std::shared_ptr<FontMetric> metric;
  return metric;
}
// It starts at 1 while a new Measure holds 0, so a fresh measure never matches.
uint64_t g_metricGeneration = 1;  // changes with the metric, so kept measures are dropped

// Decodes UTF-8; a broken byte counts as one character.
std::u32string Decode(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the length: 110 means two bytes, 1110 three, 11110
    // four. Anything else above 0x7F cannot start a character and gives 0.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A sequence that runs past the end of the text is treated like a broken byte, which keeps the
    // reads below within bounds.
    if (n == 0 || i + n > s.size()) {
      out.push_back(c);
      ++i;
      continue;
    }
    // The first byte gives its low bits and each further byte six more: E4 B8 AD goes 0x4, 0x138,
    // 0x4E2D.
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

// Reverses Decode for well-formed text. A broken byte comes back as the character of that value,
// so a lone FF returns as C3 BF.
std::string Encode(const std::u32string& s) {
  std::string out;
  for (char32_t cp : s) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// Also serves below to tell letters from closing marks when the letters of a short line are
// counted.
bool NoLineStart(char32_t c) {
  static constexpr std::u32string_view kClosing =
      U"。，、．！？：；）」』》〉】〕］｝〗〙〛’”…‥・ー～ゝゞ々〜,.!?:;)]}%";
  return kClosing.find(c) != std::u32string_view::npos;
}
// Only full-width marks count; an ASCII full stop, exclamation or question mark does not end a
// sentence here.
bool SentenceEnd(char32_t c) {
  static constexpr std::u32string_view kEnds = U"。！？；";
  return kEnds.find(c) != std::u32string_view::npos;
}
// The line ends a sentence, closing marks after its full stop included.
bool EndsSentence(const std::u32string& line) {
  // Reads backwards over closing marks: in "好。”" the quote is passed over and the full stop
  // answers true. The first ordinary character, or an empty line, answers false.
  for (size_t i = line.size(); i > 0; --i) {
    if (SentenceEnd(line[i - 1])) return true;
    if (!NoLineStart(line[i - 1])) return false;
  }
  return false;
}
bool NoLineEnd(char32_t c) {
  static constexpr std::u32string_view kOpening = U"（「『《〈【〔［｛〖〘〚‘“([{";
  return kOpening.find(c) != std::u32string_view::npos;
}

// Tags the rich-text renderer understands; anything else stays visible.
bool IsRichTag(std::string_view tag) {
  // Both "/color" and "color=red" come down to "color"; without an equals sign the whole tag is
  // the name. Case matters.
  if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
  auto eq = tag.find('=');
  std::string_view name = tag.substr(0, eq);
  return name == "b" || name == "i" || name == "color" || name == "size" || name == "material" || name == "quad";
}
}  // namespace

float FontMetric::Advance(char32_t cp, int fontSize, FontStyle) const {
  return cp < 0x800 ? fontSize * 0.5f : static_cast<float>(fontSize);
}
float FontMetric::LineHeight(int fontSize, FontStyle) const { return fontSize * 1.2f; }

void SetFontMetric(std::shared_ptr<FontMetric> metric) {
  MetricSlot() = std::move(metric);
  ++g_metricGeneration;
}
// The reference holds only until the next SetFontMetric, which may release the metric behind it.
const FontMetric& CurrentFontMetric() {
  static const FontMetric fallback;
  auto& m = MetricSlot();
  return m ? *m : fallback;
}

std::string Text::VisibleText() const {
  if (!supportRichText) return text;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i);
      // When the tag is unknown only the '<' is copied and the scan goes on right after it, so in
      // "a < b <b>c</b>" the real tags are still found and "a < b c" remains.
      if (close != std::string::npos && IsRichTag(std::string_view(text).substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    out.push_back(text[i++]);
  }
  return out;
}

// Fills each line until the next character no longer fits, then decides where to cut. There is
// always at least one line, even for empty text, and a final newline adds an empty one.
std::vector<std::string> Text::Lines(float width) const {
  const FontMetric& fm = CurrentFontMetric();
  std::vector<std::u32string> lines;
  const std::u32string all = Decode(VisibleText());
  std::u32string line;
  float lineWidth = 0;
  size_t lastSpace = std::u32string::npos;
  // The line under way began where a line of Chinese text was cut, not at a space or a new line.
  bool cutAbove = false;
  auto flush = [&] {
    lines.push_back(std::move(line));
    // A moved-from string has no defined content, so it is cleared before it is filled again.
    line.clear();
    lineWidth = 0;
    lastSpace = std::u32string::npos;
    cutAbove = false;
  };
  auto widthOf = [&](std::u32string_view s) {
    float w = 0;
    for (char32_t c : s) w += fm.Advance(c, fontSize, fontStyle);
    return w;
  };
  // A paragraph does not end on a line of one or two characters cut from its last word (a
  // "痕。" alone under "……划"): the line above hands down a few more, where it stays long
  // enough and no rule of the break is broken. A short sentence of its own keeps its line.
  auto mendShortEnd = [&] {
    if (!cutAbove || lines.empty() || width < 0) return;
    constexpr size_t kShortest = 3;
    const auto letters = [](std::u32string_view s) {
      return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char32_t c) { return !NoLineStart(c); }));
    };
    const size_t have = letters(line);
    // Closing marks are not counted, so "痕。" has one letter. A line of marks alone is left as it
    // is.
    if (have == 0 || have >= kShortest) return;
    std::u32string& above = lines.back();
    if (EndsSentence(above)) return;
    // Starts with just the letters that are lacking and goes up to three, always leaving at least
    // four characters above. For "痕。" it tries two, then three if two would break a rule.
    for (size_t take = kShortest - have; take <= kShortest && above.size() >= take + 4; ++take) {
      const std::u32string_view moved = std::u32string_view(above).substr(above.size() - take);
      if (NoLineStart(moved.front()) || NoLineEnd(above[above.size() - take - 1])) continue;
      // A larger take would hold the same space or sentence end and be no narrower, so this test
      // and the next give up instead of trying on.
      if (std::any_of(moved.begin(), moved.end(), [](char32_t c) { return c == U' ' || SentenceEnd(c); })) break;
      if (widthOf(moved) + lineWidth > width + 1e-3f) break;
      // `moved` is a view into `above`, so it has to be used before `above` is shortened.
      line.insert(0, moved);
      lineWidth += widthOf(moved);
      above.resize(above.size() - take);
      return;
    }
  };
  for (char32_t cp : all) {
    if (cp == U'\n') {
      // Must come before the flush, which stores the line and forgets that it was cut from the one
      // above.
      mendShortEnd();
      flush();
      continue;
    }
    const float adv = fm.Advance(cp, fontSize, fontStyle);
    // A character wider than the whole width still gets a line of its own, because an empty line
    // accepts anything. The small margin absorbs rounding in the summed advances.
    if (width >= 0 && !line.empty() && lineWidth + adv > width + 1e-3f) {
      // A space that does not fit is dropped: it ends the line and does not indent the next.
      if (cp == U' ') {
        flush();
        continue;
      }
      if (lastSpace != std::u32string::npos && all.size() > 0) {
        // Break at the last space; the rest of the word moves to the next line.
        std::u32string rest = line.substr(lastSpace + 1);
        line.resize(lastSpace);
        flush();
        line = rest;
        lineWidth = widthOf(line);
      } else {
        // Closing punctuation never starts a line and an opening bracket never ends one, as
        // Chinese text is set: a few characters move down with it instead.
        size_t keep = line.size();
        // The character that would open the next line: the new one while nothing moves down,
        // otherwise the first of those moved.
        auto next = [&] { return keep == line.size() ? cp : line[keep]; };
        while (keep > 1 && line.size() - keep < 3 && (NoLineStart(next()) || NoLineEnd(line[keep - 1]))) --keep;
        if (NoLineStart(next()) || NoLineEnd(line[keep - 1])) keep = line.size();  // nothing better
        // A sentence that ends within the line's last few characters ends the line, rather than
        // the line ending on a word cut from the next sentence.
        if (keep == line.size())
          for (size_t k = line.size() - 1; k > 0 && line.size() - k <= 3; --k)
            if (SentenceEnd(line[k - 1]) && !NoLineStart(line[k])) {
              keep = k;
              break;
            }
        std::u32string rest = line.substr(keep);
        line.resize(keep);
        flush();
        line = rest;
        lineWidth = widthOf(line);
        // Set after the flush, which would reset it.
        cutAbove = true;
      }
    }
    // Taken before the space is appended, so it is the index of the space itself.
    if (cp == U' ') lastSpace = line.size();
    line.push_back(cp);
    lineWidth += adv;
  }
  // The last paragraph has no newline to trigger the mending, so it is done here.
  mendShortEnd();
  lines.push_back(std::move(line));
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const std::u32string& l : lines) out.push_back(Encode(l));
  return out;
}

// Must compare everything the layout depends on. The wrap mode is covered by `width`, and the font
// name is left out because the metric's methods are not given it.
bool Text::Kept(const Measure& m, float width) const {
  return m.value >= 0 && m.metric == g_metricGeneration && m.fontSize == fontSize && m.style == fontStyle &&
         m.rich == supportRichText && m.width == width && m.lineSpacing == lineSpacing && m.text == text;
}

// Stores the same inputs that Kept compares; a new input has to be added to both, or a stale value
// would be returned.
float Text::Keep(Measure& m, float width, float value) const {
  m.text = text;
  m.metric = g_metricGeneration;
  m.fontSize = fontSize;
  m.style = fontStyle;
  m.rich = supportRichText;
  m.width = width;
  m.lineSpacing = lineSpacing;
  m.value = value;
  return value;
}

float Text::preferredWidth() const {
  // The rectangle's width plays no part in this measure, so a constant 0 stands in its place.
  if (Kept(preferredWidth_, 0)) return preferredWidth_.value;
  const FontMetric& fm = CurrentFontMetric();
  float best = 0, cur = 0;
  for (char32_t cp : Decode(VisibleText())) {
    if (cp == U'\n') {
      best = std::max(best, cur);
      cur = 0;
      continue;
    }
    cur += fm.Advance(cp, fontSize, fontStyle);
  }
  // The last line has no newline after it, so it is compared here.
  return Keep(preferredWidth_, 0, std::max(best, cur));
}

float Text::preferredHeight() const {
  // The -1 turns wrapping off in Lines; with wrapping on, a resized rectangle no longer matches
  // the kept measure.
  const float width =
      horizontalOverflow == HorizontalWrapMode::Wrap ? RectTransform::Of(gameObject())->rect().width : -1;
  if (Kept(preferredHeight_, width)) return preferredHeight_.value;
  const size_t n = Lines(width).size();
  // Three lines at font size 20 with the default metric and a spacing of 1 give 3 * 24 = 72; empty
  // text still has the height of one line.
  return Keep(preferredHeight_, width,
              static_cast<float>(n) * CurrentFontMetric().LineHeight(fontSize, fontStyle) * lineSpacing);
}

}  // namespace engine

// Each entry names a class, its base and the fields it adds itself; inherited ones such as `color`
// are not repeated further down.
QUORVAN_COMPONENT(engine::Graphic, engine::Behaviour, FIELD(color), FIELD(raycastTarget), FIELD(material));
// A component's "type" in a template names its class, so an image's kind is written "imageType".
QUORVAN_COMPONENT(engine::Image, engine::Graphic, FIELD(sprite), QUORVAN_FIELD_AS("imageType", type), FIELD(fillMethod),
                  FIELD(fillAmount), FIELD(fillClockwise), FIELD(fillOrigin), FIELD(preserveAspect), FIELD(extendEdges),
                  FIELD(alphaHitTestMinimumThreshold));
// The kept measures are not listed, being derived from the fields that are.
QUORVAN_COMPONENT(engine::Text, engine::Graphic, FIELD(text), FIELD(font), FIELD(fontSize), FIELD(fontStyle),
                  FIELD(lineSpacing), FIELD(supportRichText), FIELD(alignment), FIELD(alignByGeometry),
                  FIELD(horizontalOverflow), FIELD(verticalOverflow), FIELD(resizeTextForBestFit),
                  FIELD(resizeTextMinSize), FIELD(resizeTextMaxSize));
QUORVAN_COMPONENT(engine::Outline, engine::Behaviour, FIELD(effectColor), FIELD(effectDistance),
                  FIELD(useGraphicAlpha));
QUORVAN_COMPONENT(engine::Mask, engine::Behaviour, FIELD(showMaskGraphic));
QUORVAN_COMPONENT(engine::RectMask2D, engine::Mask);
