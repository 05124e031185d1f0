// Typed text, backspace and return reach the focused input field, in the frame after the
// window system sent them.
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "tests/support/temp_world.h"

namespace {

using engine::TextInput;

// Sets up a world holding one input field and checks what queued text events do to it. The tests
// hand Typed, Backspace and Submit events to the current EventSystem, and the next world step
// applies them in the order queued. The listener added in the constructor keeps the text of
// finished edits in `ended`, so a test can see what Submit delivered.
struct Field {
  testing_support::WorldFixture fx;
  // Declared after fx because members initialise in declaration order: the fixture must be built
  // before current() is asked.
  engine::EventSystem* es = engine::EventSystem::current();
  engine::InputField* field = nullptr;
  std::vector<std::string> ended;
  explicit Field(engine::InputField::ContentType type = engine::InputField::ContentType::Standard, int limit = 0) {
    auto* go = engine::GameObject::Create("Field");
    engine::RectTransform::Of(go);
    field = go->AddComponent<engine::InputField>();
    field->contentType = type;
    field->characterLimit = limit;
    // The listener captures this, so a Field must stay where it was built; a copy or move would
    // leave it writing to the old object.
    field->onEndEdit.AddListener([this](std::string t) { ended.push_back(std::move(t)); });
  }
};

TEST(TextInput, TypedTextBackspaceAndReturnEditTheFocusedField) {
  Field f;
  f.field->ActivateInputField();
  f.es->QueueTextInput(TextInput::Typed, "王小");
  f.es->QueueTextInput(TextInput::Typed, "明x");
  EXPECT_EQ(f.field->text(), "") << "nothing before the next frame";
  f.fx.world().Step();
  EXPECT_EQ(f.field->text(), "王小明x");
  f.es->QueueTextInput(TextInput::Backspace);
  f.fx.world().Step();
  EXPECT_EQ(f.field->text(), "王小明") << "one code point goes, not one byte";
  f.es->QueueTextInput(TextInput::Submit);
  f.fx.world().Step();
  EXPECT_FALSE(f.field->isFocused());
  EXPECT_EQ(f.ended, (std::vector<std::string>{"王小明"}));
}

TEST(TextInput, NothingReachesAFieldWithoutFocus) {
  const struct {
    const char* name;
    bool focus, interactable;
  } cases[] = {{"never focused", false, true}, {"not interactable", true, false}};
  for (const auto& c : cases) {
    Field f;
    if (c.focus) f.field->ActivateInputField();
    // Switched off after activation, so the second case covers a field that was given focus first.
    f.field->SetInteractable(c.interactable);
    f.es->QueueTextInput(TextInput::Typed, "abc");
    f.es->QueueTextInput(TextInput::Backspace);
    f.es->QueueTextInput(TextInput::Submit);
    f.fx.world().Step();
    EXPECT_EQ(f.field->text(), "") << c.name;
  }
}

TEST(TextInput, TypedTextFollowsTheFieldsRules) {
  Field f(engine::InputField::ContentType::Alphanumeric, 18);
  f.field->ActivateInputField();
  f.es->QueueTextInput(TextInput::Typed, "11010519850612281-4X 99");
  f.fx.world().Step();
  // The 17 leading digits pass, the dash is dropped and 4 becomes the 18th character; X, the space
  // and 99 then find the field full.
  EXPECT_EQ(f.field->text(), "110105198506122814");
  f.es->QueueTextInput(TextInput::Backspace);
  f.es->QueueTextInput(TextInput::Typed, "X");
  f.fx.world().Step();
  EXPECT_EQ(f.field->text(), "11010519850612281X");
  f.field->SetText("");
  f.es->QueueTextInput(TextInput::Backspace);
  f.fx.world().Step();
  EXPECT_EQ(f.field->text(), "");
}

}  // namespace
