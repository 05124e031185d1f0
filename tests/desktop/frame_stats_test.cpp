// The frame figures of --stats in a real window: a resize met in the middle of a measured frame
// (its events are read inside the frame) makes the window a new picture and a new renderer, and
// the frame is measured on the one it was drawn with, never on the one the resize freed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "app/frame_stats.h"
#include "engine/desktop/renderer.h"
#include "engine/desktop/window.h"
#include "tests/support/temp_world.h"

namespace {

TEST(FrameStatsTest, AResizeInTheMiddleOfAMeasuredFrameIsMeasuredOnTheRendererItDrewWith) {
  testing_support::WorldFixture fixture;
  engine::desktop::WindowOptions options;
  options.width = 360;
  options.height = 640;
  options.driver = "dummy";  // a window of SDL's own, shown nowhere
  std::string error;
  auto window = engine::desktop::DesktopWindow::Open(fixture.world(), options, &error);
  if (!window) GTEST_SKIP() << "no window: " << error;
  app::FrameStats stats;
  const app::Drawn drawn = [&] { return app::DrawnWith{window->current(), window->width(), window->height()}; };
  for (const auto& size : {std::pair{480, 800}, std::pair{300, 500}, std::pair{360, 640}}) {
    const int w = size.first, h = size.second;
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    stats.RunFrame(
        fixture.world(), true,
        [&] {
          window->Resize(w, h);
          window->PollEvents();  // the resize is met here, inside the frame
          fixture.world().RunFrame();
        },
        [&] { window->Draw(); }, drawn);
    // Met inside the frame: the picture and its renderer are new (the old one freed, which
    // the sanitizers would catch being read), and drawn at the new size.
    EXPECT_EQ(window->width(), w) << "the resize was met in the frame";
    EXPECT_EQ(window->height(), h);
    ASSERT_NE(window->current(), nullptr);
  }
  EXPECT_EQ(stats.MeasuredWrites(), 0u);
  stats.Print("drawing included, in the window");
}

}  // namespace
