// The long pop-ups in a small window: their body scrolls at its size in place of the pop-up zooming
// out, the pointer drags it and the focus cursor's Up and Down move it before the focus, and a
// window grown large again gets the pop-up back whole, laid out as before.
#include <gtest/gtest.h>

#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui.h"
#include "frontend/menu_manager.h"
#include "frontend/panel_fit.h"
#include "frontend/scene_controllers.h"
#include "room/focus_cursor.h"
#include "scenes/scenes.h"
#include "state/prefs_keys.h"
#include "support/fresh_statics.h"
#include "support/harness.h"

namespace {

using engine::KeyCode;
using engine::SceneObject;
using engine::Vec2;

class ScrollBodyTest : public ::testing::Test {
 protected:
  ScrollBodyTest() : h(1, 640, 360) {
    engine::Prefs::SetInt(game::prefs_keys::kTutorial, 1);
    scenes::RegisterAll(h.engine(), options);
    scenes::CreateKeptObjects(h.engine(), "Home", options);
    h.engine().LoadSceneNow("Home");
    h.Seconds(2);
  }
  SceneObject* OpenPopUp(const std::string& name) {
    SceneObject* popUps = h.engine().Find("Canvas/PopUps");
    SceneObject* p = popUps ? popUps->Find(name) : nullptr;
    EXPECT_TRUE(p) << name;
    if (!p) return nullptr;
    h.engine().Find("Canvas")->GetComponent<game::MenuManager>()->ShowPopUpMenu(p);
    h.Seconds(1);
    return p;
  }
  static engine::ScrollRect* ViewOf(SceneObject& popUp) {
    SceneObject* view = popUp.Find("AnimationHolder/ScrollView");
    return view && view->ActiveInHierarchy() ? view->GetComponent<engine::ScrollRect>() : nullptr;
  }

  test::FreshStatics fresh;
  scenes::GameOptions options;
  test::Harness h;
};

TEST_F(ScrollBodyTest, EachLongPopUpScrollsAtFullSizeInASmallWindowAndComesBackWholeInALargeOne) {
  struct Case {
    const char* popUp;
    const char* body;
  };
  for (const Case& c : {Case{"PopUpHelp", "Text"}, Case{"PopUpPrivacy", "Text"}, Case{"PopUpCrossPromotion", "Text"},
                        Case{"PopUpControls", "Rows"}}) {
    SCOPED_TRACE(c.popUp);
    h.platform.SetScreenSize(640, 360);
    h.Frames(2);
    SceneObject* p = OpenPopUp(c.popUp);
    ASSERT_TRUE(p);
    // Not zoomed out: the body is in a view, at its own size, taller than the view.
    EXPECT_FLOAT_EQ(p->transform().LocalScale().x, 1);
    engine::ScrollRect* view = ViewOf(*p);
    ASSERT_TRUE(view);
    SceneObject* body = view->Content();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->name, c.body);
    EXPECT_GE(body->transform().RectSize().y, view->transform().RectSize().y);
    EXPECT_FALSE(view->horizontal);

    // A large window: the body is back in the panel where it was, the view gone.
    h.platform.SetScreenSize(1280, 720);
    h.Frames(2);
    EXPECT_EQ(ViewOf(*p), nullptr);
    SceneObject* back = p->Find(std::string("AnimationHolder/") + c.body);
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(p->transform().LocalScale().x, 1);
    h.engine().Find("Canvas")->GetComponent<game::MenuManager>()->ClosePopUpMenu(p);
    h.Seconds(1);
  }
  // Small again, it scrolls again from the top.
  h.platform.SetScreenSize(640, 360);
  h.Frames(2);
  SceneObject* p = OpenPopUp("PopUpHelp");
  ASSERT_TRUE(p && ViewOf(*p));
  EXPECT_FLOAT_EQ(ViewOf(*p)->ScrollPosition().y, 0);
}

// A text is as tall as its lines: a longer one (another language, larger text) scrolls further,
// reckoned again when it changes.
TEST_F(ScrollBodyTest, ATextsViewIsAsTallAsItsLinesAndFollowsItsText) {
  SceneObject* p = OpenPopUp("PopUpHelp");
  ASSERT_TRUE(p && ViewOf(*p));
  engine::ScrollRect* view = ViewOf(*p);
  auto* text = view->Content()->GetComponent<engine::Text>();
  ASSERT_TRUE(text);
  const float seen = view->transform().RectSize().y;
  const float one = view->Content()->transform().RectSize().y;
  const std::string original = text->text;
  text->text = original + "\n\n" + original + "\n\n" + original;
  h.Frames(1);
  const float three = view->Content()->transform().RectSize().y;
  EXPECT_GT(three, seen);
  EXPECT_GT(three, 2 * one);
  text->fontSize *= 1.25f;
  h.Frames(1);
  EXPECT_GT(view->Content()->transform().RectSize().y, three);
}

TEST_F(ScrollBodyTest, ADragScrollsTheBodyWithinItsEnds) {
  SceneObject* p = OpenPopUp("PopUpControls");
  ASSERT_TRUE(p);
  engine::ScrollRect* view = ViewOf(*p);
  ASSERT_TRUE(view);
  const Vec2 middle = h.ScreenPointOf(view->gameObject());  // bottom-left origin
  const Vec2 at{middle.x, 360 - middle.y};
  h.Drag(at, at + Vec2{0, -100});  // upwards: the text below comes into view
  h.Seconds(2);                    // coasting ends, kept inside its ends
  const float scrolled = view->ScrollPosition().y;
  EXPECT_GT(scrolled, 0);
  const float most = view->Content()->transform().RectSize().y - view->transform().RectSize().y;
  EXPECT_LE(scrolled, most + 0.5f);
  h.Drag(at, at + Vec2{0, 300});
  h.Seconds(2);
  EXPECT_NEAR(view->ScrollPosition().y, 0, 0.5f);
}

TEST_F(ScrollBodyTest, TheCursorsDownScrollsToTheEndBeforeMovingAndUpScrollsBack) {
  SceneObject* p = OpenPopUp("PopUpControls");
  ASSERT_TRUE(p);
  engine::ScrollRect* view = ViewOf(*p);
  ASSERT_TRUE(view);
  const float most = view->Content()->transform().RectSize().y - view->transform().RectSize().y;
  ASSERT_GT(most, 0);
  h.KeyPress(KeyCode::Down);  // shows the cursor
  h.Frames(1);
  game::FocusCursor* cursor = game::FocusCursor::Of(h.engine());
  ASSERT_TRUE(cursor && cursor->Shown());
  float last = view->ScrollPosition().y;
  int steps = 0;
  for (; steps < 20 && view->ScrollPosition().y < most - 0.5f; ++steps) {
    h.KeyPress(KeyCode::Down);
    h.Frames(1);
    EXPECT_GT(view->ScrollPosition().y, last);
    last = view->ScrollPosition().y;
  }
  EXPECT_NEAR(view->ScrollPosition().y, most, 0.5f);
  EXPECT_GT(steps, 1);  // steps of a part of the view, not all at once
  // At the end, Down no longer scrolls; Up scrolls back to the top, then goes to the close button.
  h.KeyPress(KeyCode::Down);
  h.Frames(1);
  EXPECT_NEAR(view->ScrollPosition().y, most, 0.5f);
  for (int i = 0; i < 20 && view->ScrollPosition().y > 0.5f; ++i) {
    h.KeyPress(KeyCode::Up);
    h.Frames(1);
  }
  EXPECT_NEAR(view->ScrollPosition().y, 0, 0.5f);
  h.KeyPress(KeyCode::Up);
  h.Frames(1);
  ASSERT_TRUE(cursor->Focused());
  EXPECT_EQ(cursor->Focused()->name, "btnClose");
}

}  // namespace
