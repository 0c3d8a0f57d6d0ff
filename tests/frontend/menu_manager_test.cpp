// Pop-ups in small front-end scenes: the blocker during their animations, the last opened pop-up,
// their sound, their back-key entries, the message pop-up, scene loads, and button presses.
#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "engine/anim/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "frontend/escape_button_manager.h"
#include "frontend/menu_manager.h"
#include "frontend/popup_animations.h"
#include "state/game_data.h"
#include "support/harness.h"
#include "support/fresh_statics.h"
#include "support/scene_parts.h"

using namespace engine;
using game::ButtonControll;
using game::EscapeButtonManager;
using game::Menu;
using game::MenuManager;
using game::SoundManager;

namespace {

using Stack = std::vector<std::string>;

// The scene builder is a plain function with no access to the fixture, so its button counts here.
// The count outlives scenes and tests, and SetUp sets it back to 0.
int& BehindClicks() {
  static int clicks = 0;
  return clicks;
}

// Wraps the shared helper of the same name; the test:: prefix on the inner call keeps it from
// calling itself.
SceneObject& PopUpPanel(Engine& e, SceneObject& parent, const char* name) {
  SceneObject& panel = test::PopUpPanel(e, parent, name);
  panel.transform().SetSizeDelta({600, 400});  // laid out small: shown, it must cover its parent
  return panel;
}

// Hangs a source with a clip of a tenth of a second under the owner and points the manager's slot
// at it, so plays can be counted by name.
void AddAudio(Engine& e, SceneObject& owner, const char* name, Ref<AudioSource>& slot) {
  slot = &test::AudioSourceWithClip(e, &owner, name, test::kTenthOfASecond);
}

// Objects every scene of the run shares, created once before "Home".
void BuildBoot(Engine& e) {
  // Both managers are made in Boot yet serve the scenes loaded after it, which build none of their
  // own.
  e.CreateObject("EscapeButtonManager").AddComponent<EscapeButtonManager>();
  SceneObject& sound = e.CreateObject("SoundManager");
  auto& sm = sound.AddComponent<SoundManager>();
  AddAudio(e, sound, "popup", sm.popup);
  AddAudio(e, sound, "buttonClick", sm.buttonClick);
}

// A front-end scene: camera, "Canvas" with the manager, a button behind the pop-ups, three pop-ups
// and the blocker on top.
void BuildFrontEnd(Engine& e) {
  test::MainCamera(e);
  SceneObject& canvas = e.CreateUIObject("Canvas");
  canvas.AddComponent<Canvas>();
  auto& manager = canvas.AddComponent<MenuManager>();
  // Siblings made later lie on top, so this button is under the pop-ups and the blocker, and a tap
  // reaches it only when those let it through.
  SceneObject& behind = e.CreateUIObject("BtnBehind", &canvas);
  behind.transform().SetSizeDelta({300, 200});
  behind.AddComponent<Image>();
  behind.AddComponent<Button>().AddListener([] { ++BehindClicks(); });
  SceneObject& hint = e.CreateUIObject("HintLabel", &canvas);
  // The manager hides the objects in this list when a scene starts.
  manager.disabledObjects = {&hint};

  SceneObject& popUps = e.CreateUIObject("PopUps", &canvas);
  popUps.transform().Stretch();
  SceneObject& message = PopUpPanel(e, popUps, "PopUpMessage");
  // The names from here down must spell the paths in kMessageHeader and kMessageBody, which the
  // manager uses to find the two texts.
  SceneObject& body = e.CreateUIObject("Body", message.Find("AnimationHolder"));
  e.CreateUIObject("TextHeader", &e.CreateUIObject("HeaderHolder", &body)).AddComponent<Text>();
  SceneObject& textBg = e.CreateUIObject("TextBG", &e.CreateUIObject("ContentHolder", &body));
  e.CreateUIObject("TextMessage", &textBg).AddComponent<Text>();
  // Pop-ups start hidden, so a test that finds one active knows the manager opened it.
  message.SetActive(false);
  PopUpPanel(e, popUps, "PopUpHelp").SetActive(false);
  PopUpPanel(e, popUps, "PopUpPrivacy").SetActive(false);

  SceneObject& block = e.CreateUIObject("BlockAll", &canvas);
  block.transform().Stretch();
  // Fully transparent, but still an image that can catch touches; the group's blocksRaycasts alone
  // decides whether it does. It starts off, or the stretched blocker would swallow all taps on the
  // canvas.
  block.AddComponent<Image>().color = {0, 0, 0, 0};
  block.AddComponent<CanvasGroup>().blocksRaycasts = false;
}

// The harness is declared before the engine reference taken from it, and must stay so. The helpers
// look objects up on each call because a scene load replaces the canvas and everything on it.
struct MenuFixture : ::testing::Test {
  test::Harness h;
  Engine& e = h.engine();

  void SetUp() override {
    // Statics such as activeMenu, soundOn and the back-key stack outlive a test; the sound test,
    // for one, ends with soundOn at 0.
    test::ResetGameStatics();
    BehindClicks() = 0;
    e.RegisterScene("Boot", BuildBoot);
    // The three scenes are built alike, so differences between them come from the name: the
    // back-key stack starts with ExitGame in Home, btnBackClick in Map and btnPauseClick in Room.
    for (const char* name : {"Home", "Map", "Room"}) e.RegisterScene(name, BuildFrontEnd);
    e.LoadSceneNow("Boot");
    h.Frames(1);
  }

  void Go(const char* scene) {
    e.LoadScene(scene);
    // The load takes effect on the next frame, so objects of the old scene must not be used after
    // this call.
    h.Frames(1);
    ASSERT_EQ(e.ActiveSceneName(), scene);
  }
  SceneObject& CanvasObject() { return *e.Find("Canvas"); }
  MenuManager& Manager() { return *CanvasObject().GetComponent<MenuManager>(); }
  SceneObject* PopUp(const std::string& name) { return CanvasObject().Find("PopUps/" + name); }
  CanvasGroup& Blocker() { return *CanvasObject().Find("BlockAll")->GetComponent<CanvasGroup>(); }
  // This is the live stack, not a copy, so each comparison sees its present state.
  const Stack& BackKeys() { return EscapeButtonManager::EscapeButonFunctionStack; }
  int PopUpSounds() { return e.audio().CountPlayed("popup"); }
  void TapBehind() { h.Tap(*CanvasObject().Find("BtnBehind")); }
};

}  // namespace

TEST_F(MenuFixture, PopUpsBlockTouchesWhileTheyAnimateAndRegisterTheirBackKeyEntry) {
  Go("Home");
  SceneObject* help = PopUp("PopUpHelp");
  ASSERT_FALSE(help->ActiveSelf());

  Manager().ShowPopUpMenu(help);
  EXPECT_TRUE(help->ActiveSelf());
  // The panel was laid out at 600 by 400; anchors at the parent's corners with no extra size mean
  // that showing it stretched it over the whole parent.
  const RectData& rect = help->transform().rect();
  EXPECT_EQ(rect.anchorMin, (Vec2{0, 0}));
  EXPECT_EQ(rect.anchorMax, (Vec2{1, 1}));
  EXPECT_EQ(rect.sizeDelta, (Vec2{0, 0}));
  EXPECT_TRUE(Blocker().blocksRaycasts);
  EXPECT_EQ(MenuManager::activeMenu, "PopUpHelp");
  // An entry is a method name, an asterisk and the argument for it, here the pop-up's name. It
  // goes on top of the scene's own entry.
  EXPECT_EQ(BackKeys(), (Stack{"ExitGame", "ClosePopUpMenuEsc*PopUpHelp"}));
  TapBehind();
  EXPECT_EQ(BehindClicks(), 0);

  // The opening ends between 0.15 and 0.3 s. The log line and the release of the blocker belong to
  // that end, not to the call.
  h.Seconds(0.15f);
  EXPECT_FALSE(h.Logged("Menu opened"));
  EXPECT_TRUE(Blocker().blocksRaycasts);
  h.Seconds(0.15f);
  EXPECT_EQ(h.log->Count("Menu opened"), 1);
  EXPECT_FALSE(Blocker().blocksRaycasts);
  EXPECT_EQ(help->GetComponent<Animator>()->CurrentStateName(), "Shown");
  EXPECT_FLOAT_EQ(help->GetComponent<CanvasGroup>()->alpha, 1);
  EXPECT_FLOAT_EQ(help->Find("AnimationHolder")->transform().LocalScale().x, 1);
  // The open pop-up itself does not stop this tap, so the click count measures the blocker alone.
  TapBehind();
  EXPECT_EQ(BehindClicks(), 1);

  Manager().ClosePopUpMenu(help);
  EXPECT_TRUE(Blocker().blocksRaycasts);
  // The name and the back-key entry go at once, while the panel stays active and the blocker stays
  // on until the closing animation ends, between 0.1 and 0.25 s.
  EXPECT_EQ(MenuManager::activeMenu, "");
  EXPECT_EQ(BackKeys(), (Stack{"ExitGame"}));
  h.Seconds(0.1f);
  EXPECT_TRUE(help->ActiveSelf());
  EXPECT_TRUE(Blocker().blocksRaycasts);
  h.Seconds(0.15f);
  EXPECT_TRUE(h.Logged("Menu closed"));
  EXPECT_FALSE(help->ActiveSelf());
  EXPECT_FALSE(Blocker().blocksRaycasts);
  EXPECT_FLOAT_EQ(Blocker().alpha, 1);  // pop-ups only switch touches, never the blocker's look

  // Shown again, it plays its opening again from the start.
  Manager().ShowPopUpMenu(help);
  h.Seconds(0.3f);
  // The count covers both openings, so 2 means the second one ran to its end as well.
  EXPECT_EQ(h.log->Count("Menu opened"), 2);
  EXPECT_FALSE(Blocker().blocksRaycasts);
}

TEST_F(MenuFixture, ActiveMenuIsTheLastOpenedAndRoomPopUpsLeaveTheBackKeyStackAlone) {
  Go("Room");
  EXPECT_EQ(BackKeys(), (Stack{"btnPauseClick"}));
  SceneObject* a = PopUp("PopUpHelp");
  SceneObject* b = PopUp("PopUpPrivacy");
  Manager().ShowPopUpMenu(a);
  Manager().ShowPopUpMenu(b);
  EXPECT_EQ(MenuManager::activeMenu, "PopUpPrivacy");
  h.Seconds(0.3f);
  // Closing a pop-up clears activeMenu only if it holds that pop-up's name. The first one is
  // closed here while the second is the last opened, so the name stays.
  Manager().ClosePopUpMenu(a);
  EXPECT_EQ(MenuManager::activeMenu, "PopUpPrivacy");
  Manager().ClosePopUpMenu(b);
  EXPECT_EQ(MenuManager::activeMenu, "");
  EXPECT_EQ(BackKeys(), (Stack{"btnPauseClick"}));
  h.Seconds(0.3f);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_FALSE(b->ActiveSelf());

  // Every scene starts with no pop-up open and its listed objects hidden.
  MenuManager::activeMenu = "PopUpLeftOver";
  Go("Map");
  EXPECT_EQ(MenuManager::activeMenu, "");
  EXPECT_FALSE(CanvasObject().Find("HintLabel")->ActiveSelf());
}

TEST_F(MenuFixture, PopUpSoundFollowsOpeningAndClosingAfterItsDelays) {
  Go("Map");
  SceneObject* help = PopUp("PopUpHelp");
  Manager().ShowPopUpMenu(help);
  // The opening sound comes between two and four frames after the call, so it must be absent at
  // 0.033 s and present at 0.067 s.
  h.Frames(2);  // 0.033 s
  EXPECT_EQ(PopUpSounds(), 0);
  h.Frames(2);  // 0.067 s
  EXPECT_EQ(PopUpSounds(), 1);
  h.Seconds(0.3f);

  Manager().ClosePopUpMenu(help);
  // The closing sound waits much longer, between 0.35 and 0.45 s.
  h.Seconds(0.35f);
  EXPECT_EQ(PopUpSounds(), 1);
  h.Seconds(0.1f);
  EXPECT_EQ(PopUpSounds(), 2);

  SoundManager::soundOn = 0;
  Manager().ShowPopUpMenu(help);
  // Both waits outlast the delays above, so a sound that ignored the switch would have been
  // counted.
  h.Seconds(0.5f);
  Manager().ClosePopUpMenu(help);
  h.Seconds(0.6f);
  EXPECT_EQ(PopUpSounds(), 2);
}

TEST_F(MenuFixture, MessagePopUpTakesItsTextsBelowTheManager) {
  Go("Map");
  SceneObject* message = PopUp("PopUpMessage");
  Text* header = CanvasObject().Find(MenuManager::kMessageHeader)->GetComponent<Text>();
  Text* body = CanvasObject().Find(MenuManager::kMessageBody)->GetComponent<Text>();

  // Setting the title alone changes the header but opens nothing and adds no back-key entry.
  Manager().ShowPopUpMessageTitleText("No internet");
  EXPECT_EQ(header->text, "No internet");
  EXPECT_FALSE(message->ActiveSelf());
  EXPECT_EQ(BackKeys(), (Stack{"btnBackClick"}));

  // Buttons reach the single-text operations by name.
  EXPECT_EQ(CanvasObject().SendMessage("ShowPopUpMessageCustomMessageText", std::string("Try again later")), 1);
  EXPECT_EQ(body->text, "Try again later");
  EXPECT_EQ(header->text, "No internet");
  EXPECT_TRUE(message->ActiveSelf());
  EXPECT_EQ(BackKeys(), (Stack{"btnBackClick", "ClosePopUpMenuEsc*PopUpMessage"}));
  h.Seconds(0.3f);
  Manager().ClosePopUpMenu(message);
  h.Seconds(0.3f);
  ASSERT_FALSE(message->ActiveSelf());

  Manager().ShowPopUpDialog("Video", "Not available");
  EXPECT_EQ(header->text, "Video");
  EXPECT_EQ(body->text, "Not available");
  EXPECT_TRUE(message->ActiveSelf());
  EXPECT_EQ(MenuManager::activeMenu, "PopUpMessage");
}

TEST_F(MenuFixture, ScenesLoadThroughTheManagerOrTheLogSaysWhyNot) {
  Go("Home");
  // The plain and the asynchronous load refuse an empty name with the same message, hence a count
  // of 2.
  Manager().LoadScene("");
  Manager().LoadSceneAsync("");
  EXPECT_EQ(h.log->Count("Can't load scene: Level name to set"), 2);
  Manager().LoadScene("Nowhere");
  EXPECT_TRUE(h.Logged("Can't load scene: Scene 'Nowhere' couldn't be loaded because it is not a registered scene"));
  // Two frames are enough for a wrongly accepted load to show, since a good one needs a single
  // frame.
  h.Frames(2);
  EXPECT_EQ(e.ActiveSceneName(), "Home");

  EXPECT_EQ(CanvasObject().SendMessage("LoadScene", std::string("Map")), 1);
  h.Frames(1);
  EXPECT_EQ(e.ActiveSceneName(), "Map");
  Manager().LoadSceneAsync("Room");
  // The asynchronous load is given three frames instead of one.
  h.Frames(3);
  EXPECT_EQ(e.ActiveSceneName(), "Room");

  Manager().PlayButtonClicked();
  EXPECT_TRUE(game::GlobalVariables::firstTimeMainScene);
}

// What the layouts may get wrong must not crash the game or lock its input.
TEST_F(MenuFixture, FaultyPopUpsNeitherCrashNorLockTheScene) {
  Go("Home");
  // Neither call may touch the back-key stack, so only the entry of Home is left.
  Manager().ShowPopUpMenu(nullptr);
  Manager().ClosePopUpMenu(nullptr);
  EXPECT_EQ(BackKeys(), (Stack{"ExitGame"}));

  // Closing a pop-up that is not open changes nothing.
  Manager().ClosePopUpMenu(PopUp("PopUpHelp"));
  // Longer than the delay of the closing sound, so a sound started by this needless close would be
  // counted below.
  h.Seconds(0.6f);
  EXPECT_FALSE(Blocker().blocksRaycasts);
  EXPECT_EQ(BackKeys(), (Stack{"ExitGame"}));
  EXPECT_EQ(PopUpSounds(), 0);

  // A panel without Menu is shown and hidden plainly, with the usual bookkeeping.
  SceneObject& plain = e.CreateUIObject("PopUpPlain", CanvasObject().Find("PopUps"));
  plain.SetActive(false);
  Manager().ShowPopUpMenu(&plain);
  EXPECT_TRUE(plain.ActiveSelf());
  // Nothing animates here, so no end of an animation would ever switch the blocker off again; it
  // must not go on at all.
  EXPECT_FALSE(Blocker().blocksRaycasts);
  EXPECT_EQ(MenuManager::activeMenu, "PopUpPlain");
  EXPECT_EQ(BackKeys(), (Stack{"ExitGame", "ClosePopUpMenuEsc*PopUpPlain"}));
  Manager().ClosePopUpMenu(&plain);
  EXPECT_FALSE(plain.ActiveSelf());
  EXPECT_EQ(BackKeys(), (Stack{"ExitGame"}));

  // A panel whose animation cannot run opens and closes at once instead of blocking for good.
  SceneObject& still = e.CreateUIObject("PopUpStill", CanvasObject().Find("PopUps"));
  // This panel has a Menu but no Animator. The opened and closed messages must both come within
  // the calls, as no frame runs between them.
  still.AddComponent<Menu>();
  still.SetActive(false);
  Manager().ShowPopUpMenu(&still);
  EXPECT_TRUE(h.Logged("Menu opened"));
  EXPECT_FALSE(Blocker().blocksRaycasts);
  Manager().ClosePopUpMenu(&still);
  EXPECT_TRUE(h.Logged("Menu closed"));
  EXPECT_FALSE(still.ActiveSelf());
  EXPECT_FALSE(Blocker().blocksRaycasts);
}

// One setting of the control and what must hold after a pressed button is left: whether it still
// takes presses, and which animation state it shows.
struct ButtonCase {
  bool changeInteractable;
  bool interactableAfterLeaving;
  const char* stateAfterLeaving;
};

class ButtonControllTest : public MenuFixture, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonControllTest, PressLeaveAndPressAgain) {
  const ButtonCase c = GetParam();
  Go("Home");
  SceneObject& b = e.CreateUIObject("BtnPlay", &CanvasObject());
  // Anchored and pivoted at the corner, the button covers 200 by 200 from there, clear of the
  // centred objects' own layout.
  b.transform().SetAnchors({0, 0}, {0, 0});
  b.transform().SetPivot({0, 0});
  b.transform().SetSizeDelta({200, 200});
  b.AddComponent<Image>();
  int clicks = 0;
  auto& button = b.AddComponent<Button>();
  button.AddListener([&clicks] { ++clicks; });
  auto& anim = b.AddComponent<Animator>();
  anim.controller = game::ButtonPressController();
  auto& control = b.AddComponent<ButtonControll>();
  control.changeInteractable = c.changeInteractable;
  b.SetAsLastSibling();  // above the blocker, which lets touches through anyway
  // One frame lets the new components start before the first press.
  h.Frames(1);

  // A real press and release through the event system.
  Vec2 at = h.ScreenPointOf(b);
  h.Press(at);
  // The flags change within the press itself; only the animation needs the frames that follow.
  EXPECT_TRUE(control.bPointerIn);
  EXPECT_FALSE(control.bPointerUp);
  EXPECT_TRUE(anim.GetBool("bPointerIn"));
  h.Frames(5);
  EXPECT_EQ(anim.CurrentStateName(), "Pressed");
  EXPECT_NEAR(b.transform().LocalScale().x, game::popup_anim::kPressedScale, 1e-4f);
  h.Release(at);
  EXPECT_TRUE(control.bPointerUp);
  EXPECT_FALSE(anim.GetBool("bPointerIn"));
  EXPECT_EQ(clicks, 1);
  h.Seconds(0.2f);
  EXPECT_EQ(anim.CurrentStateName(), "Normal");

  // The finger slides off a pressed button.
  control.OnPointerDown({});
  h.Frames(5);
  control.OnPointerExit({});
  EXPECT_FALSE(control.bPointerIn);
  EXPECT_FALSE(anim.GetBool("bPointerIn"));
  // With changeInteractable on, the leave makes the button refuse presses, yet its tint stays
  // normal; the disabled colour is kept for buttons the game switched off.
  EXPECT_EQ(button.IsInteractable(), c.interactableAfterLeaving);
  EXPECT_EQ(button.CurrentTint(), button.normalColor) << "a cancelled press is not a switched-off button";
  h.Frames(1);
  EXPECT_EQ(anim.CurrentStateName(), c.stateAfterLeaving);
  // Ends the cancelled press, so the next one starts from a released pointer.
  control.OnPointerUp({});

  // The next press makes a button its leave disabled interactable again.
  control.OnPointerDown({});
  EXPECT_TRUE(button.IsInteractable());
  EXPECT_TRUE(control.bPointerIn);
  control.OnPointerUp({});

  // A pointer that only passes over the button leaves it as it was.
  control.OnPointerExit({});
  EXPECT_TRUE(button.IsInteractable());
  EXPECT_EQ(button.CurrentTint(), button.normalColor);

  // A button the game switched off stays off: pressed, released, left and pressed again.
  button.interactable = false;
  h.Press(at);
  // A press may undo only the disabling done by the control's own leave; the game's switch stays
  // as it was set.
  EXPECT_FALSE(button.interactable);
  EXPECT_FALSE(control.bPointerIn);
  EXPECT_FALSE(anim.GetBool("bPointerIn"));
  control.OnPointerExit({});
  h.Release(at);
  control.OnPointerDown({});
  EXPECT_FALSE(button.IsInteractable());
  EXPECT_EQ(button.CurrentTint(), button.disabledColor);  // and only it looks so
  // Still the one click of the first real press: the direct calls and the press on the
  // switched-off button added none.
  EXPECT_EQ(clicks, 1);
}

// The test runs once for each setting. Leaving a pressed button ends in Highlighted where the
// control disables it and in Released where it does not.
INSTANTIATE_TEST_SUITE_P(Menus, ButtonControllTest,
                         ::testing::Values(ButtonCase{true, false, "Highlighted"}, ButtonCase{false, true, "Released"}),
                         [](const auto& info) { return info.param.changeInteractable ? "ChangesInteractable" : "KeepsInteractable"; });
