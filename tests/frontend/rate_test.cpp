// The rate prompt in a home scene: stars shown, the store page for good ratings only, the pop-up
// closed through the menu manager, and the answer stored.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "frontend/escape_button_manager.h"
#include "frontend/menu_manager.h"
#include "frontend/rate.h"
#include "state/prefs_keys.h"
#include "support/harness.h"
#include "support/fresh_statics.h"
#include "support/scene_parts.h"

using namespace engine;
using game::EscapeButtonManager;
using game::MenuManager;
using game::Rate;

namespace {

// Builds the nesting that Rate::StarPath describes. For k = 3 the star is
// PopUps/PopUpRate/AnimationHolder/Body/ContentHolder/StarsHolder/StarBG3/Star3, so renaming a
// level here breaks the lookup.
void BuildHome(Engine& e) {
  test::MainCamera(e);
  SceneObject& canvas = e.CreateUIObject("Canvas");
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<MenuManager>();
  SceneObject& popUps = e.CreateUIObject("PopUps", &canvas);
  popUps.transform().Stretch();
  SceneObject& popUp = test::PopUpPanel(e, popUps, "PopUpRate");
  popUp.AddComponent<Rate>();
  SceneObject& holder = *popUp.Find("AnimationHolder");
  SceneObject& stars = e.CreateUIObject("StarsHolder", &e.CreateUIObject("ContentHolder", &e.CreateUIObject("Body", &holder)));
  for (int k = 1; k <= Rate::kStarCount; ++k) {
    SceneObject& bg = e.CreateUIObject("StarBG" + std::to_string(k), &stars);
    // A star is shown by enabling its image, so all of them start disabled.
    e.CreateUIObject("Star" + std::to_string(k), &bg).AddComponent<Image>().SetEnabled(false);
  }
  popUp.SetActive(false);
  SceneObject& block = e.CreateUIObject("BlockAll", &canvas);
  block.transform().Stretch();
  block.AddComponent<CanvasGroup>().blocksRaycasts = false;
}

// Every test begins with the prompt fully open and unanswered. The two pointers belong to the
// scene loaded in SetUp and are valid only while it is.
struct RateFixture : ::testing::Test {
  test::Harness h;
  Engine& e = h.engine();
  SceneObject* popUp = nullptr;
  Rate* rate = nullptr;

  void SetUp() override {
    test::ResetGameStatics();
    // This scene has no EscapeButtonManager object, so the bottom entry is put in by hand.
    EscapeButtonManager::EscapeButonFunctionStack = {"ExitGame"};
    Rate::alreadyRated = 0;
    e.RegisterScene("Home", BuildHome);
    e.LoadSceneNow("Home");
    h.Frames(1);
    popUp = e.Find("Canvas")->Find("PopUps/PopUpRate");
    rate = popUp->GetComponent<Rate>();
    // Opened through the manager and not by SetActive, because the closing checks need the active
    // menu and the back-key entry it records.
    e.Find("Canvas")->GetComponent<MenuManager>()->ShowPopUpMenu(popUp);
    h.Seconds(0.3f);  // fully open
    ASSERT_EQ(MenuManager::activeMenu, "PopUpRate");
  }

  int StarsShown() const {
    int n = 0;
    for (int k = 1; k <= Rate::kStarCount; ++k)
      if (e.Find("Canvas")->Find("PopUps/" + Rate::StarPath(k))->GetComponent<Image>()->enabled()) ++n;  // seen hidden too
    return n;
  }
  // activeMenu is emptied when closing begins, while the panel stays active until its animation
  // ends, so this marks the start of the closing.
  bool Closing() const { return MenuManager::activeMenu.empty(); }
  bool Answered() const { return h.prefs->HasKey(game::prefs_keys::kAlreadyRated) && h.prefs->GetInt(game::prefs_keys::kAlreadyRated) == 1; }
  const std::vector<std::string>& Opened() const { return h.platform.openedUrls; }
};

}  // namespace

TEST_F(RateFixture, FiveStarsOpenTheStorePageAtOnceAndCloseHalfASecondLater) {
  rate->RateClicked(5);
  EXPECT_EQ(StarsShown(), 5);
  EXPECT_EQ(Opened(), (std::vector<std::string>{Rate::kDefaultRateUrl}));
  EXPECT_TRUE(Answered());
  EXPECT_EQ(Rate::alreadyRated, 1);
  // The answer is stored a second time at the end; take the first copy away to see it come back.
  h.prefs->DeleteKey(game::prefs_keys::kAlreadyRated);

  // The closing is due half a second after the choice; 0.45 and 0.55 s lie on either side of it.
  h.Seconds(0.45f);
  EXPECT_FALSE(Closing());
  h.Seconds(0.1f);
  EXPECT_TRUE(Closing());
  EXPECT_EQ(EscapeButtonManager::EscapeButonFunctionStack, (std::vector<std::string>{"ExitGame"}));
  h.Seconds(1);
  EXPECT_FALSE(popUp->ActiveSelf());
  EXPECT_TRUE(Answered());
  // The second storing of the answer must not open the page again.
  EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(RateFixture, LowRatingOpensNothingAndLaterChoicesAreIgnored) {
  rate->RateClicked(2);
  // The first choice counts: two stars stay lit, and the five, which alone would open the store
  // page, has no effect.
  rate->RateClicked(5);
  EXPECT_EQ(StarsShown(), 2);
  EXPECT_TRUE(Opened().empty());
  // As with five stars, the first copy is removed so that only the later write can satisfy
  // Answered.
  h.prefs->DeleteKey(game::prefs_keys::kAlreadyRated);
  h.Seconds(0.45f);
  EXPECT_FALSE(Closing());
  h.Seconds(0.1f);
  EXPECT_TRUE(Closing());
  h.Seconds(0.5f);
  EXPECT_TRUE(Answered());
  EXPECT_FALSE(popUp->ActiveSelf());
  EXPECT_EQ(StarsShown(), 2);
  EXPECT_TRUE(Opened().empty());
}

TEST_F(RateFixture, OutOfRangeChoiceOnlyRecordsTheAnswer) {
  rate->RateClicked(0);
  // The answer is back within two frames, so for a choice without a star the second write does not
  // wait half a second, and the pop-up stays open.
  h.prefs->DeleteKey(game::prefs_keys::kAlreadyRated);
  h.Frames(2);
  EXPECT_TRUE(Answered());
  h.Seconds(1);
  EXPECT_EQ(StarsShown(), 0);
  EXPECT_FALSE(Closing());
  EXPECT_TRUE(popUp->ActiveSelf());
}

TEST_F(RateFixture, NoThanksClosesThroughTheMenuManager) {
  ASSERT_EQ(EscapeButtonManager::EscapeButonFunctionStack.back(), "ClosePopUpMenuEsc*PopUpRate");
  // Unlike a rating, a refusal closes with no delay: the checks up to the wait run before any
  // frame.
  rate->NoThanks();
  EXPECT_TRUE(Answered());
  EXPECT_EQ(Rate::alreadyRated, 1);
  EXPECT_TRUE(Closing());
  EXPECT_EQ(EscapeButtonManager::EscapeButonFunctionStack, (std::vector<std::string>{"ExitGame"}));
  h.Seconds(0.5f);
  EXPECT_FALSE(popUp->ActiveSelf());
  EXPECT_TRUE(Opened().empty());
}

TEST_F(RateFixture, AnEmptyStoreLinkOpensNothing) {
  // A build without a store link: the setting is copied on the first frame, so both are cleared.
  ASSERT_EQ(rate->rateURL, Rate::kDefaultRateUrl);
  rate->rateUrlAndroid.clear();
  rate->rateURL.clear();
  // Four is high enough to try the store. The missing link costs only the page; stars and closing
  // go on as usual.
  rate->RateClicked(4);
  EXPECT_EQ(StarsShown(), 4);
  EXPECT_TRUE(Opened().empty());
  EXPECT_TRUE(h.Logged("Rate: the store link is empty; nothing to open"));
  h.Seconds(0.6f);
  EXPECT_TRUE(Closing());
}
