// The back key across scene loads: base entries, pop-up close entries, parameters, the room's
// pause entry that stays, and the 2 s lock with its early end at a scene load.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "frontend/escape_button_manager.h"
#include "frontend/menu_manager.h"
#include "support/harness.h"
#include "support/fresh_statics.h"
#include "support/scene_parts.h"

using namespace engine;
using game::EscapeButtonManager;
using game::MenuManager;

namespace {

using Stack = std::vector<std::string>;

// The record lives outside the controllers, since each scene load replaces the camera and its
// component. SetUp clears it for the next test.
std::vector<std::string>& Received() {
  static std::vector<std::string> received;
  return received;
}

// Stands in for the scene controllers on the main camera: records what the back key sends.
struct SceneController : Component {
  std::string_view TypeName() const override { return "SceneController"; }
  // Entries on the stack are plain text, and this table turns a name into a call. A method left
  // out of it cannot be reached by the back key.
  static const CallTable<SceneController> calls;
  const CallTableBase* Calls() const override { return &calls; }
  void ExitGame() { Received().push_back("ExitGame"); }
  void btnBackClick() {
    Received().push_back("btnBackClick");
    engine().LoadScene("Home");  // as the map does
  }
  void btnPauseClick() { Received().push_back("btnPauseClick"); }
  void btnCloseMoreAppsClick() { Received().push_back("btnCloseMoreAppsClick"); }
  // The argument goes into the record, so a test sees what was passed and not just that a call
  // came.
  void Deliver(std::string what) { Received().push_back("Deliver:" + what); }
};
const CallTable<SceneController> SceneController::calls = {
    {"ExitGame", &SceneController::ExitGame},
    {"btnBackClick", &SceneController::btnBackClick},
    {"btnPauseClick", &SceneController::btnPauseClick},
    {"btnCloseMoreAppsClick", &SceneController::btnCloseMoreAppsClick},
    {"Deliver", &SceneController::Deliver},
};

// Used alone for "Bare": a receiver for the back key, but no canvas and no menu manager.
void BuildCamera(Engine& e) {
  test::MainCamera(e).AddComponent<SceneController>();
}

void BuildScene(Engine& e) {
  BuildCamera(e);
  SceneObject& canvas = e.CreateUIObject("Canvas");
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<MenuManager>();
  // The pop-up starts closed; the test opens it through the manager.
  test::PopUpPanel(e, e.CreateUIObject("PopUps", &canvas), "PopUpHelp").SetActive(false);
  e.CreateUIObject("BlockAll", &canvas).AddComponent<CanvasGroup>().blocksRaycasts = false;
}

struct EscapeFixture : ::testing::Test {
  test::Harness h;
  Engine& e = h.engine();

  void SetUp() override {
    // The stack of entries is static and would otherwise carry over from one test to the next.
    test::ResetGameStatics();
    Received().clear();
    // Only the intro creates the back-key object. It persists through later loads, so the other
    // scenes have no manager of their own.
    e.RegisterScene("Intro", [](Engine& en) { en.CreateObject("BackKey").AddComponent<EscapeButtonManager>(); });
    for (const char* name : {"Home", "Map", "Room"}) e.RegisterScene(name, BuildScene);
    e.RegisterScene("Bare", BuildCamera);
    e.LoadSceneNow("Intro");
    h.Frames(1);
  }
  // The load takes effect during the frame. A failed ASSERT here leaves only this helper, and the
  // calling test runs on.
  void Go(const char* scene) {
    e.LoadScene(scene);
    h.Frames(1);
    ASSERT_EQ(e.ActiveSceneName(), scene);
  }
  void Back() { h.KeyPress(KeyCode::Escape); }
  const Stack& BackKeys() { return EscapeButtonManager::EscapeButonFunctionStack; }
  MenuManager& Manager() { return *e.Find("Canvas")->GetComponent<MenuManager>(); }
};

}  // namespace

TEST_F(EscapeFixture, EveryLoadResetsTheStackToTheScenesBaseEntry) {
  EXPECT_TRUE(e.Find("BackKey")->persistent());
  EXPECT_TRUE(BackKeys().empty());  // the intro scene has none
  // Home, Map and Room share one builder, so their different entries can only follow from the
  // scene's name. The leftover pushed before each load shows that old entries are dropped.
  const std::pair<const char*, Stack> cases[] = {
      {"Home", {"ExitGame"}}, {"Map", {"btnBackClick"}}, {"Room", {"btnPauseClick"}}, {"Bare", {}}};
  for (const auto& [scene, expected] : cases) {
    EscapeButtonManager::AddEscapeButonFunction("Leftover", "");
    Go(scene);
    EXPECT_EQ(BackKeys(), expected) << scene;
  }
}

TEST_F(EscapeFixture, HomeEntryIsPoppedOnceAndLaterPressesDoNothing) {
  Go("Home");
  Back();
  // The logged line starts with 1 for a plain entry and with 2 for one that carries a parameter
  // after a star.
  EXPECT_TRUE(h.Logged("1    ExitGame"));
  EXPECT_EQ(Received(), (Stack{"ExitGame"}));
  EXPECT_TRUE(BackKeys().empty());
  // The wait outlasts the 2 s lock, so it is the empty stack that makes the next press do nothing.
  h.Seconds(2.1f);
  Back();
  EXPECT_EQ(Received(), (Stack{"ExitGame"}));
}

TEST_F(EscapeFixture, BackKeyClosesTheTopPopUpThroughTheMenuManager) {
  Go("Home");
  // Showing the pop-up also pushes its close entry; the test adds none itself.
  Manager().ShowPopUpMenu(e.Find("Canvas")->Find("PopUps/PopUpHelp"));
  h.Seconds(0.3f);
  Back();
  EXPECT_TRUE(h.Logged("2    ClosePopUpMenuEsc*PopUpHelp"));
  EXPECT_TRUE(h.Logged("ClosePopUpMenuEsc"));
  // The entry is gone right after the press, while the pop-up is given 0.3 s more to become
  // inactive.
  EXPECT_EQ(BackKeys(), (Stack{"ExitGame"}));
  h.Seconds(0.3f);
  EXPECT_FALSE(e.Find("Canvas")->Find("PopUps/PopUpHelp")->ActiveSelf());
  // Close entries go to the menu manager on the canvas, not to the camera's controller.
  EXPECT_TRUE(Received().empty());

  // An entry whose pop-up is not open stays, and the next press tries again.
  EscapeButtonManager::AddEscapeButonFunction("ClosePopUpMenuEsc", "PopUpGone");
  h.Seconds(2.0f);
  Back();
  EXPECT_EQ(BackKeys(), (Stack{"ExitGame", "ClosePopUpMenuEsc*PopUpGone"}));
  h.Seconds(2.1f);
  Back();
  // The stack looks the same after both presses, so the log count is what proves that the second
  // was handled and not swallowed by the lock.
  EXPECT_EQ(h.log->Count("2    ClosePopUpMenuEsc*PopUpGone"), 2);
  EXPECT_EQ(BackKeys().size(), 2u);
}

TEST_F(EscapeFixture, MapEntryGoesHomeWhereOnlyExitGameIsLeft) {
  Go("Map");
  Back();
  EXPECT_EQ(Received(), (Stack{"btnBackClick"}));
  // The controller only asks for the load; one more frame makes sure that Home is active and its
  // base entry is in place.
  h.Frames(1);
  EXPECT_EQ(e.ActiveSceneName(), "Home");
  EXPECT_EQ(BackKeys(), (Stack{"ExitGame"}));
}

TEST_F(EscapeFixture, RoomPauseEntryStaysAndPressesLockTheKeyForTwoSeconds) {
  Go("Room");
  Back();
  EXPECT_EQ(Received(), (Stack{"btnPauseClick"}));
  h.Seconds(1.0f);
  Back();
  EXPECT_EQ(Received().size(), 1u);
  // The total is now 2.05 s from the first press. The ignored press at 1 s must not have renewed
  // the lock, or it would hold until 3 s.
  h.Seconds(1.05f);
  Back();
  EXPECT_EQ(Received(), (Stack{"btnPauseClick", "btnPauseClick"}));
  EXPECT_EQ(BackKeys(), (Stack{"btnPauseClick"}));

  // The more-apps pop-up's entry sits above it and is used up by one press.
  EscapeButtonManager::AddEscapeButonFunction("btnCloseMoreAppsClick", "");
  h.Seconds(2.1f);
  Back();
  EXPECT_EQ(Received().back(), "btnCloseMoreAppsClick");
  EXPECT_EQ(BackKeys(), (Stack{"btnPauseClick"}));
}

TEST_F(EscapeFixture, SceneLoadLiftsTheLockAndTheNextLockLastsItsFullTime) {
  Go("Room");
  Back();
  h.Seconds(0.5f);
  // Loading ends the lock after 0.5 s, so the next press counts at once and starts a lock of its
  // own.
  Go("Room");
  Back();
  EXPECT_EQ(Received().size(), 2u);
  // At about 2.1 s the first lock's time has run out, but the second lasts from 0.5 s to 2.5 s. A
  // timer left over from the first would let this press through.
  h.Seconds(1.6f);  // past the end of the first lock, inside the second
  Back();
  EXPECT_EQ(Received().size(), 2u);
  // About 2.6 s in all, just past the second lock.
  h.Seconds(0.5f);
  Back();
  EXPECT_EQ(Received().size(), 3u);
}

TEST_F(EscapeFixture, ParameterEntriesDeliverTheirArgument) {
  Go("Map");
  // An empty parameter adds no star, so the entry is the bare name.
  EscapeButtonManager::AddEscapeButonFunction("Plain", "");
  EXPECT_EQ(EscapeButtonManager::Top(), "Plain");
  EscapeButtonManager::PopEscapeButonFunction();
  EscapeButtonManager::AddEscapeButonFunction("Deliver", "gift");
  EXPECT_EQ(EscapeButtonManager::Top(), "Deliver*gift");
  // The part before the star picks the function and the part after it becomes the argument.
  Back();
  EXPECT_TRUE(h.Logged("2    Deliver*gift"));
  EXPECT_TRUE(h.Logged("Deliver"));
  EXPECT_EQ(Received(), (Stack{"Deliver:gift"}));
  EXPECT_EQ(BackKeys(), (Stack{"btnBackClick"}));

  // No receiver: the entry is used up and nothing complains.
  EscapeButtonManager::AddEscapeButonFunction("NobodyListens", "x");
  h.Seconds(2.1f);
  // Only lines logged from here on are searched for errors.
  size_t lines = h.log->lines.size();
  Back();
  EXPECT_EQ(BackKeys(), (Stack{"btnBackClick"}));
  for (size_t i = lines; i < h.log->lines.size(); ++i) EXPECT_NE(h.log->lines[i].level, LogLevel::Error) << h.log->lines[i].text;
}

TEST_F(EscapeFixture, EmptyStackMissingCanvasAndASecondManagerAreHarmless) {
  Go("Bare");
  Back();  // empty: no lock taken
  EscapeButtonManager::AddEscapeButonFunction("Deliver", "now");
  // This press follows the one on the empty stack with no wait between them, so it would be lost
  // if that one had locked the key.
  Back();
  EXPECT_EQ(Received(), (Stack{"Deliver:now"}));

  // No "Canvas" in the scene: a pop-up entry is kept.
  EscapeButtonManager::AddEscapeButonFunction("ClosePopUpMenuEsc", "PopUpHelp");
  h.Seconds(2.1f);
  Back();
  EXPECT_EQ(BackKeys(), (Stack{"ClosePopUpMenuEsc*PopUpHelp"}));
  // Nothing in this scene can use the entry up, so it is removed by hand to keep it from covering
  // the next one.
  EscapeButtonManager::PopEscapeButonFunction();

  // A second manager removes itself, so a press is handled once.
  SceneObject& second = e.CreateObject("BackKeyAgain");
  second.AddComponent<EscapeButtonManager>();
  h.Frames(1);
  EXPECT_EQ(e.Find("BackKeyAgain"), nullptr);
  EscapeButtonManager::AddEscapeButonFunction("Deliver", "once");
  h.Seconds(2.1f);
  Back();
  // Two live managers would each have handled the press, so "once" must appear a single time.
  EXPECT_EQ(Received(), (Stack{"Deliver:now", "Deliver:once"}));
  EXPECT_TRUE(BackKeys().empty());
}
