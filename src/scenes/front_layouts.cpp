// Layouts of the intro, splash, home and map scenes.
#include "scenes/front_layouts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "audio/sound_manager.h"
#include "content/room_names.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_output.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/engine.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui.h"
#include "frontend/controls_glyphs.h"
#include "frontend/daily_rewards.h"
#include "frontend/fps_counter.h"
#include "frontend/locked_look.h"
#include "frontend/menu_manager.h"
#include "frontend/panel_fit.h"
#include "frontend/player_option_views.h"
#include "frontend/popup_animations.h"
#include "frontend/rate.h"
#include "frontend/scene_controllers.h"
#include "frontend/scroll_rect_snap_controller.h"
#include "room/room_scene.h"
#include "state/game_data.h"
#include "scenes/kept_objects.h"
#include "scenes/ui_kit.h"

namespace scenes {

using namespace engine;
using namespace ui;

namespace {

// Text colour on the light panels and cards. The wide buttons' own labels use kCream instead, so a
// label added to art/ui/Button_Wide.svg should take that one.
const Color kInk = Color::Rgba8(74, 59, 53);
const Color kCream = Color::Rgba8(255, 248, 238);
constexpr Vec2 kRoundButton{130, 130};

const Message kRoomNames[8] = {Tr("The Nursery"), Tr("The Bathroom"), Tr("The Kitchen"), Tr("The Living Room"),
                               Tr("The Study"),   Tr("The Playroom"), Tr("The Hall"),    Tr("The Dressing Room")};

const Message kHelpText = Tr(
    "Tidy each room before the clock runs out.\n\n"
    "Drag things to where they belong. Tap crooked pictures, and broken or open things, to put them "
    "right. Drag rubbish into the bin. Drag the duster, the brush or the sponge over cobwebs, dirt "
    "and stains: each tool cleans its own kind of mess. Drawers, doors and lids close only once "
    "everything that belongs inside is in.\n\n"
    "Stuck? The light bulb shows the tidy room for a moment. Winning a room opens the next one.");

const Message kPrivacyText = Tr(
    "Tidy Rooms keeps a few values on this computer only, in one small file "
    "(tidyrooms/prefs.json in your data folder, or the file given with --prefs): whether you have "
    "finished the tutorial, the sound and music switches, the highest room you have unlocked, how "
    "many times the game was started, whether you answered the rating question, and the day of the "
    "daily-reward calendar with the time you last left the game.\n\n"
    "Nothing is sent anywhere: the game makes no network connection and shows no real adverts. "
    "Delete the file to start afresh.");

// Returns the camera's object so that a builder can hang its scene component on it, as
// BuildSplash, BuildHome and BuildMap do.
SceneObject& Camera(Engine& e) {
  SceneObject& cam = e.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().SetLocalPosition({0, 0, -10});
  // The engine:: prefix is needed: inside this namespace the plain name Camera finds this function
  // and not the component type.
  cam.AddComponent<engine::Camera>().backgroundColor = Color::Rgba8(250, 240, 225);
  return cam;
}

// "Canvas" with its pop-up manager, the pop-ups folder and the blocker on top; the scene's own
// content goes into the returned background canvas.
struct FrontCanvases {
  // These pointers are borrowed from the engine that made the objects. They serve while a builder
  // runs; a button callback that outlives the build wraps what it needs in a Ref and tests it on
  // each click.
  SceneObject* content = nullptr;
  SceneObject* canvas = nullptr;
  SceneObject* popUps = nullptr;
  game::MenuManager* menu = nullptr;
};

FrontCanvases MakeCanvases(Engine& e, const std::string& background) {
  FrontCanvases c;
  c.content = &MakeControlCanvas(e, "ContentCanvas", "UI", 0);
  ImageNode(e, *c.content, "Background", Fill(), ArtSprite(background), Color::White(), false);
  c.canvas = &MakeControlCanvas(e, "Canvas", "POPUP", 0);
  c.menu = &c.canvas->AddComponent<game::MenuManager>();
  c.popUps = &Node(e, *c.canvas, "PopUps", Fill());
  return c;
}

void FinishCanvases(Engine& e, FrontCanvases& c) {
  // The message pop-up the manager opens, then the blocker last so it covers every pop-up.
  PopUp msg = MakePopUp(e, *c.popUps, "PopUpMessage", {900, 520}, ArtSprite("art/ui/Panel.svg"));
  SceneObject& body = Node(e, *msg.holder, "Body", Fill());
  SceneObject& header = Node(e, body, "HeaderHolder", At(kTop, {0, -70}, {800, 90}));
  Label(e, header, "TextHeader", Fill(), "", 54, kInk);
  SceneObject& content = Node(e, body, "ContentHolder", Fill(80));
  SceneObject& textBg = Node(e, content, "TextBG", Fill());
  BodyLabel(e, textBg, "TextMessage", Fill(), "", 40, kInk, TextAlign::MiddleCenter, false);
  MakeButton(e, *msg.holder, "btnCloseMessage", At(kTopRight, {-20, -20}, {100, 100}, kTopRight), ArtSprite("art/ui/Close.svg"),
             [root = Ref<SceneObject>(msg.root), menu = Ref<game::MenuManager>(c.menu)] {
               if (root && menu) menu->ClosePopUpMenu(root.get());
             });
  MakeBlocker(e, *c.canvas, "BlockAll");
}

// A pop-up with a title, a body text and a close button.
SceneObject* TextPopUp(Engine& e, FrontCanvases& c, const std::string& name, const Message& title,
                       const Message& text, std::function<void()> onClose) {
  // As wide as a 4:3 screen allows and nearly as tall as any: the help fits with larger text too.
  static constexpr Vec2 kSize{1360, 1000};
  PopUp p = MakePopUp(e, *c.popUps, name, kSize, ArtSprite("art/ui/Panel.svg"));
  Text& heading = Label(e, *p.holder, "Title", At(kTop, {0, -120}, {1000, 100}), title, 62, kInk);
  Text& body = BodyLabel(e, *p.holder, "Text", Fill(), text, 30, kInk, TextAlign::UpperLeft, false);
  // Inside the panel's inner frame, under the title.
  Place inner = Fill(0);
  inner.pos = {0, -40};
  inner.size = {-260, -260};
  Apply(body.gameObject(), inner);
  MakeButton(e, *p.holder, "btnClose", At(kTopRight, {-30, -30}, {110, 110}, kTopRight), ArtSprite("art/ui/Close.svg"),
             std::move(onClose));
  // On a phone it is as tall as the screen and wider, its title nearer the top.
  auto& fit = p.holder->AddComponent<game::PanelFit>();
  fit.designSize = kSize;
  fit.margin = 16;
  fit.leastShortWidth = 1600;  // narrower, the longer texts would not fit at their size: they scroll
  fit.scrollBody = Ref<SceneObject>(&body.gameObject());
  fit.arrange = [heading = Ref<SceneObject>(&heading.gameObject()), text = Ref<SceneObject>(&body.gameObject())](Vec2 size) {
    const bool tall = size.y >= kSize.y;
    if (heading) heading->transform().SetAnchoredPosition({0, tall ? -120.0f : -103.0f});
    if (text) {
      text->transform().SetAnchoredPosition({0, tall ? -40.0f : -41.5f});
      text->transform().SetSizeDelta({-260, tall ? -260.0f : -233.0f});
    }
  };
  return p.root;
}

// The Settings panel's language row at `y`, and the list of languages its button opens.
void LanguageRow(Engine& e, FrontCanvases& c, SceneObject& settings, SceneObject& holder, float y, float height) {
  auto& picker = settings.AddComponent<game::LanguagePicker>();
  picker.menuManager = c.menu;
  BodyLabel(e, holder, "LanguageLabel", At(kTop, {-270, y}, {460, height}), Tr("Language"), 44, kInk, TextAlign::MiddleLeft);
  Button& open = MakeButton(e, holder, "btnLanguage", At(kTop, {280, y}, {440, height}), ArtSprite("art/ui/Button_Wide.svg"),
                            Call(picker, &game::LanguagePicker::Open));
  picker.current = &Label(e, open.gameObject(), "Label", Fill(12), std::string(), 38, kCream);
  picker.Show();

  PopUp list = MakePopUp(e, *c.popUps, "PopUpLanguage", {1240, 1000}, ArtSprite("art/ui/Panel.svg"));
  Label(e, *list.holder, "Title", At(kTop, {0, -120}, {900, 100}), Tr("Language"), 62, kInk);
  std::vector<std::pair<std::string, Message>> choices{{"", Tr("Automatic")}};
  for (const auto& l : i18n::Languages()) choices.emplace_back(l.code, Message(l.name));
  // Three columns, as many rows as it takes (five for thirteen choices).
  constexpr Vec2 kChoice{360, 100};
  for (size_t k = 0; k < choices.size(); ++k) {
    const float x = (static_cast<float>(k % 3) - 1) * 385, row = -245 - static_cast<float>(k / 3) * 125;
    const std::string& code = choices[k].first;
    Button& b = MakeButton(e, *list.holder, "btnLanguage" + (code.empty() ? std::string("Automatic") : code), At(kTop, {x, row}, kChoice),
                           ArtSprite("art/ui/Button_Wide.svg"), [ref = Ref<game::LanguagePicker>(&picker), code] {
                             if (ref) ref->Choose(code);
                           });
    Label(e, b.gameObject(), "Label", Fill(12), choices[k].second, 38, kCream);
  }
  MakeButton(e, *list.holder, "btnClose", At(kTopRight, {-30, -30}, {110, 110}, kTopRight), ArtSprite("art/ui/Close.svg"),
             [root = Ref<SceneObject>(list.root), menu = Ref<game::MenuManager>(c.menu)] {
               if (auto* sm = game::SoundManager::Instance()) sm->Play_ButtonClick();
               if (root && menu) menu->ClosePopUpMenu(root.get());
             });
  // On a phone, four columns under a title nearer the top; in a small 16:9 window, which gives the
  // panel less width, four narrower columns a little closer together.
  auto& fit = list.holder->AddComponent<game::PanelFit>();
  fit.designSize = {1240, 1000};
  fit.shortWidth = 1720;
  fit.leastShortWidth = 1200;  // four columns
  fit.arrange = [holder = Ref<SceneObject>(list.holder)](Vec2 size) {
    if (!holder) return;
    const bool tall = size.y >= 1000, narrow = size.x < 1500;
    size_t k = 0;
    for (SceneObject* o : holder->children()) {
      if (o->name == "Title") o->transform().SetAnchoredPosition({0, tall ? -120.0f : narrow ? -95.0f : -100.0f});
      if (o->name.rfind("btnLanguage", 0) != 0) continue;
      const float column = static_cast<float>(tall ? k % 3 : k % 4), row = static_cast<float>(tall ? k / 3 : k / 4);
      Vec2 at = tall ? Vec2{(column - 1) * 385, -245 - row * 125} : Vec2{(column - 1.5f) * 340, -215 - row * 115};
      Vec2 cell = tall ? Vec2{360, 100} : Vec2{320, 100};
      if (!tall && narrow) {
        at = {(column - 1.5f) * 265, -205 - row * 110};
        cell = {250, 100};
      }
      o->transform().SetAnchoredPosition(at);
      o->transform().SetSizeDelta(cell);
      ++k;
    }
  };
  picker.list = list.root;
}

AnimatorControllerPtr IntroController() {
  auto c = std::make_shared<AnimatorController>();
  c->defaultState = "Intro";
  AnimState intro{"Intro", 1.6f, false, {}, {{-1, "LoadSpashScreen", {}}}, "Done"};
  // The logo grows in with a bounce, or with Calmer motion only fades in at its size.
  if (!game::PlayerOptions::ReducedMotion())
    intro.tracks.push_back({"Logo", AnimProperty::LocalScale, {AnimKey(0, 0.6f, 0.6f, 1), AnimKey(0.6f, 1, 1, 1)}, Ease::Back});
  intro.tracks.push_back({"", AnimProperty::CanvasGroupAlpha, {AnimKey(0, 0), AnimKey(0.4f, 1), AnimKey(1.3f, 1), AnimKey(1.6f, 0)}});
  c->states = {intro, AnimState{"Done", 1, true, {}, {}, ""}};
  return c;
}

// Three states for the reward panel: parked below the screen, sliding in, sliding out. The state
// names come from DailyRewards' own constants, so the component and this controller agree on them.
AnimatorControllerPtr DailyRewardController() {
  auto c = std::make_shared<AnimatorController>();
  c->defaultState = "Hidden";
  // Builds both slides from one recipe with the ends swapped: arrival runs from -1400 to 0,
  // departure from 0 to -1400, each in 0.45 seconds without looping.
  auto slide = [](const char* name, float from, float to) {
    AnimState s{name, 0.45f, false, {}, {}, ""};
    s.tracks.push_back({"AnimationHolder", AnimProperty::AnchoredPosition, {AnimKey(0, 0, from), AnimKey(0.45f, 0, to)}, Ease::Out});
    return s;
  };
  // A single key holds the panel at -1400, the same height at which BuildHome places
  // "AnimationHolder" and from which the arrival starts. Change one of these and change the
  // others, or the panel jumps when the state changes.
  AnimState hidden{"Hidden", 1, true, {{"AnimationHolder", AnimProperty::AnchoredPosition, {AnimKey(0, 0, -1400)}}}, {}, ""};
  c->states = {hidden, slide(game::DailyRewards::kArrivalState, -1400, 0), slide(game::DailyRewards::kDepartingState, 0, -1400)};
  return c;
}

AnimatorControllerPtr DayCellController() {
  auto c = std::make_shared<AnimatorController>();
  c->defaultState = "Idle";
  AnimState idle{"Idle", 1, true, {}, {}, ""};
  AnimState today{game::DailyRewards::kDayState, 0.8f, true, {}, {}, ""};
  // Today's cell pulses, but not with Calmer motion.
  if (!game::PlayerOptions::ReducedMotion())
    today.tracks.push_back({"", AnimProperty::LocalScale, {AnimKey(0, 1, 1, 1), AnimKey(0.4f, 1.08f, 1.08f, 1), AnimKey(0.8f, 1, 1, 1)}, Ease::InOut});
  c->states = {idle, today};
  return c;
}

// Hands the scene both pictures and the icon, so a later click can swap them. The button is made
// without a picture because the first one depends on the sound setting, which is read here from a
// static and so needs no SoundManager object.
void SoundButton(Engine& e, SceneObject& parent, game::FrontSceneBase& scene, const Place& place) {
  scene.SoundOn = ArtSprite("art/ui/SoundOn.svg");
  scene.SoundOff = ArtSprite("art/ui/SoundOff.svg");
  Button& b = MakeButton(e, parent, "btnSound", place, nullptr, Call(scene, &game::FrontSceneBase::btnSoundClick));
  scene.BtnSoundIcon = b.gameObject().GetComponent<Image>();
  scene.BtnSoundIcon->sprite = game::SoundManager::soundOn != 0 ? scene.SoundOn : scene.SoundOff;
}

SceneObject* CrossPromotion(Engine& e, FrontCanvases& c, game::FrontSceneBase& scene) {
  SceneObject* p = TextPopUp(e, c, "PopUpCrossPromotion", Tr("More Games"),
                             Tr("More tidy-up puzzles are on their way.\nThank you for playing Tidy Rooms!"), {});
  // The close button closes this very pop-up through the manager.
  Button* close = p->Find("AnimationHolder/btnClose")->GetComponent<Button>();
  close->AddListener([root = Ref<SceneObject>(p), menu = Ref<game::MenuManager>(c.menu)] {
    if (auto* sm = game::SoundManager::Instance()) sm->Play_ButtonClick();
    if (root && menu) menu->ClosePopUpMenu(root.get());
  });
  scene.PopUpCrossPromotion = p;
  return p;
}

// Beyond drawing the intro, this creates the objects kept across scene loads, so it has to be the
// first scene to run and should not be built a second time for its looks alone.
void BuildIntro(Engine& e, bool reviewMode, const game::ArtWarmUp& warm) {
  CreateAllKeptObjects(e, reviewMode);
  Camera(e);
  SceneObject& canvas = MakeCanvas(e, "Canvas", "UI", 0);
  SceneObject& card = Node(e, canvas, "IntroCard", Fill());
  // Starts clear, in step with the first alpha key of IntroController. The CanvasGroup fades
  // background and logo together, and the controller's scale track needs a child called "Logo".
  card.AddComponent<CanvasGroup>().alpha = 0;
  ImageNode(e, card, "Background", Fill(), ArtSprite("art/ui/Intro_BG.svg"));
  ImageNode(e, card, "Logo", At(kCenter, {0, 40}, {900, 600}), ArtSprite("art/ui/Splash_Logo.svg"));
  // The warm-up work is handed over here, to be done while the intro plays.
  card.AddComponent<game::IntroLoading>().warmUp = warm;
  card.AddComponent<Animator>().controller = IntroController();
}

void BuildSplash(Engine& e, const game::ArtWarmUp& warm) {
  Camera(e).AddComponent<game::SplashScene>().warmUp = warm;
  SceneObject& canvas = MakeCanvas(e, "Canvas", "UI", 0);
  ImageNode(e, canvas, "Background", Fill(), ArtSprite("art/ui/Home_BG.svg"));
  ImageNode(e, canvas, "Logo", At(kCenter, {0, 120}, {900, 600}), ArtSprite("art/ui/Splash_Logo.svg"));
  SceneObject& back = ImageNode(e, canvas, "ProgressBarBack", At(kBottom, {0, 200}, {900, 60}), ArtSprite("art/ui/ProgressBar_Back.svg"));
  SceneObject& bar = ImageNode(e, back, "ProgressBar", Fill(6), ArtSprite("art/ui/ProgressBar_Fill.svg"));
  Image* fill = bar.GetComponent<Image>();
  fill->type = Image::Type::Filled;
  fill->fillAmount = 0;
  Label(e, canvas, "Loading", At(kBottom, {0, 120}, {900, 60}), Tr("Loading…"), 40, kInk);
}

// The controls: a row for each thing a player does without a pointer, the keyboard's keys (or,
// once a pad was used, the pad's buttons) drawn on the left and what they do on the right.
struct Glyph {
  const char* art;
  Vec2 size;
  const char* legend = "";  // written on it: a key's name or a button's letter, never translated
  Color tint = Color::White();
};
struct ControlRow {
  Message what;
  std::vector<Glyph> keys, pad;
};

SceneObject* ControlsPopUp(Engine& e, FrontCanvases& c) {
  static constexpr Vec2 kSize{1360, 1000};
  static constexpr float kRowHeight = 92;
  static constexpr float kGlyphsWidth = 440;
  constexpr Vec2 kKey{78, 78}, kWide{156, 78}, kFace{78, 78}, kShoulder{120, 72}, kStart{104, 65};
  const Color kGreen = Color::Rgba8(120, 200, 110), kRed = Color::Rgba8(235, 110, 100), kBlue = Color::Rgba8(110, 160, 235),
              kYellow = Color::Rgba8(245, 205, 90);
  const std::vector<ControlRow> rows = {
      {Tr("Move the cursor"), {{"art/ui/KeyArrows.svg", {117, 78}}, {"art/ui/KeyCapWide.svg", kWide, "W A S D"}},
       {{"art/ui/PadDpad.svg", kFace}, {"art/ui/PadStick.svg", kFace}}},
      {Tr("Pick up, place or press"), {{"art/ui/KeyCapWide.svg", kWide, "Enter"}, {"art/ui/KeyCapWide.svg", kWide, "Space"}},
       {{"art/ui/PadFace.svg", kFace, "A", kGreen}}},
      {Tr("Put back what you hold, or go back"), {{"art/ui/KeyCapWide.svg", kWide, "Esc"}}, {{"art/ui/PadFace.svg", kFace, "B", kRed}}},
      {Tr("Pause"), {{"art/ui/KeyCapWide.svg", kWide, "Esc"}}, {{"art/ui/PadStart.svg", kStart}}},
      {Tr("Next group: the room, the tools, the buttons"), {{"art/ui/KeyCapWide.svg", kWide, "Tab"}},
       {{"art/ui/PadFace.svg", kFace, "X", kBlue}}},
      {Tr("Pick a tool"), {{"art/ui/KeyCap.svg", kKey, "1"}, {"art/ui/KeyCap.svg", kKey, "2"}, {"art/ui/KeyCap.svg", kKey, "3"}},
       {{"art/ui/PadShoulder.svg", kShoulder, "LB"}, {"art/ui/PadShoulder.svg", kShoulder, "RB"}}},
      {Tr("Hint"), {{"art/ui/KeyCap.svg", kKey, "H"}}, {{"art/ui/PadFace.svg", kFace, "Y", kYellow}}},
  };
  PopUp p = MakePopUp(e, *c.popUps, "PopUpControls", kSize, ArtSprite("art/ui/Panel.svg"));
  Text& heading = Label(e, *p.holder, "Title", At(kTop, {0, -120}, {1000, 100}), Tr("Keys and Pad"), 62, kInk);
  static constexpr float kListTop = 205, kListBottom = 85;  // under the title, over the frame
  static constexpr float kListWidth = 1100, kGap = 12;
  SceneObject& list = Node(e, *p.holder, "Rows", At(kTop, {0, -kListTop}, {kListWidth, kRowHeight * static_cast<float>(rows.size())}, kTop));
  auto& glyphs = p.root->AddComponent<game::ControlsGlyphs>();
  // What a re-layout moves: each row, its two sets of glyphs with their drawn sizes, and its text.
  struct Laid {
    Ref<SceneObject> row, text;
    std::vector<std::pair<Ref<SceneObject>, Vec2>> keys, pad;
  };
  auto laid = std::make_shared<std::vector<Laid>>();
  for (size_t i = 0; i < rows.size(); ++i) {
    SceneObject& row = Node(e, list, "Row" + std::to_string(i + 1), At(kTop, {0, 0}, {kListWidth, kRowHeight}));
    Laid l;
    l.row = &row;
    auto set = [&](const char* name, const std::vector<Glyph>& set, std::vector<std::pair<Ref<SceneObject>, Vec2>>& out) -> SceneObject& {
      SceneObject& holder = Node(e, row, name, At(kLeft, {0, 0}, {kGlyphsWidth, kRowHeight}, kLeft));
      for (const Glyph& g : set) {
        SceneObject& o = ImageNode(e, holder, "Glyph", At(kLeft, {0, 0}, g.size, kLeft), ArtSprite(g.art), g.tint, false);
        if (*g.legend) {
          Place inside = Fill(8);
          inside.pos = {0, 3};
          Label(e, o, "Legend", inside, g.legend, 30, kInk).bold = true;
        }
        out.emplace_back(&o, g.size);
      }
      return holder;
    };
    glyphs.keyGlyphs.emplace_back(&set("Keys", rows[i].keys, l.keys));
    glyphs.padGlyphs.emplace_back(&set("Pad", rows[i].pad, l.pad));
    l.text = &Label(e, row, "What", At(kRight, {0, 0}, {kListWidth - kGlyphsWidth - 40, kRowHeight}, kRight), rows[i].what, 32, kInk,
                    TextAlign::MiddleLeft)
                  .gameObject();
    laid->push_back(std::move(l));
  }
  // Rows of `height` in a list `width` wide; the glyphs shrink with a short row, the texts keep
  // their size (a line too long for its box is drawn smaller by the painter).
  auto layOut = [laid, list = Ref<SceneObject>(&list)](float height, float width) {
    if (!list) return;
    list->transform().SetSizeDelta({width, height * static_cast<float>(laid->size())});
    const float g = std::min(1.0f, height / kRowHeight);
    for (size_t i = 0; i < laid->size(); ++i) {
      Laid& l = (*laid)[i];
      if (!l.row) continue;
      l.row->transform().SetAnchoredPosition({0, -height * (static_cast<float>(i) + 0.5f)});
      l.row->transform().SetSizeDelta({width, height});
      for (auto* set : {&l.keys, &l.pad}) {
        float x = kGlyphsWidth;
        for (auto it = set->rbegin(); it != set->rend(); ++it) {
          const Vec2 size = it->second * g;
          x -= size.x;
          if (it->first) {
            it->first->transform().SetAnchoredPosition({x, 0});
            it->first->transform().SetSizeDelta(size);
          }
          x -= kGap * g;
        }
      }
      if (l.text) l.text->transform().SetSizeDelta({width - kGlyphsWidth - 40, height});
    }
  };
  layOut(kRowHeight, kListWidth);
  MakeButton(e, *p.holder, "btnClose", At(kTopRight, {-30, -30}, {110, 110}, kTopRight), ArtSprite("art/ui/Close.svg"),
             [root = Ref<SceneObject>(p.root), menu = Ref<game::MenuManager>(c.menu)] {
               if (root && menu) menu->ClosePopUpMenu(root.get());
             });
  auto& fit = p.holder->AddComponent<game::PanelFit>();
  fit.designSize = kSize;
  fit.margin = 16;
  fit.leastShortWidth = 1600;
  // Narrower, the rows keep their height and scroll under the title.
  fit.scrollBody = Ref<SceneObject>(&list);
  // On a short panel (a phone's) the rows close up under the title, and the texts get the width.
  fit.arrange = [heading = Ref<SceneObject>(&heading.gameObject()), rows = Ref<SceneObject>(&list), layOut, n = rows.size(),
                 fit = Ref<game::PanelFit>(&fit)](Vec2 size) {
    const bool tall = size.y >= kSize.y;
    const float top = tall ? kListTop : kListTop - 30;
    if (heading) heading->transform().SetAnchoredPosition({0, tall ? -120.0f : -103.0f});
    if (rows) rows->transform().SetAnchoredPosition({0, -top});
    // Scrolled, the rows are a little taller, for the texts their narrower column breaks in three.
    const bool scrolls = fit && fit->Scrolling();
    constexpr float kScrolledRowHeight = 130;
    const float height = scrolls ? kScrolledRowHeight : std::min(kRowHeight, (size.y - top - kListBottom) / static_cast<float>(n));
    const float width = scrolls ? size.x - 260 : tall ? kListWidth : std::max(kListWidth, size.x - 260);
    layOut(height, width);
    // What scrolls in is the room between the title and the frame.
    if (scrolls && rows) rows->transform().SetSizeDelta({width, size.y - top - kListBottom});
    if (fit) fit->scrollHeight = height * static_cast<float>(n);
  };
  return p.root;
}

void BuildHome(Engine& e, bool showFps) {
  SceneObject& cam = Camera(e);
  auto& home = cam.AddComponent<game::HomeScene>();
  FrontCanvases c = MakeCanvases(e, "art/ui/Home_BG.svg");
  home.menuManager = c.menu;
  SceneObject& ui = *c.content;
  constexpr Vec2 kLogo{780, 520};
  SceneObject& logo = ImageNode(e, ui, "Logo", At(kTop, {0, -60}, kLogo, kTop), ArtSprite("art/ui/Splash_Logo.svg"));
  // On a short (phone) canvas the logo gives way to the play button: it keeps the height above it.
  ui.AddComponent<game::CanvasShape>().arrange = [logo = Ref<SceneObject>(&logo), kLogo](Vec2 canvas) {
    constexpr float kKeptFree = 60 + 300 + 20;  // its top margin, the play button's top, a gap
    const float h = std::clamp(canvas.y - kKeptFree, kLogo.y / 2, kLogo.y);
    if (logo) logo->transform().SetSizeDelta({kLogo.x * h / kLogo.y, h});
  };
  MakeButton(e, ui, "btnPlay", At(kBottom, {0, 230}, {480, 140}), ArtSprite("art/ui/Play.svg"), Call(home, &game::HomeScene::btnPlayClick));
  const float m = 40;
  SoundButton(e, ui, home, At(kTopRight, {-m, -m}, kRoundButton, kTopRight));
  MakeButton(e, ui, "btnSettings", At(kTopRight, {-m - 160, -m}, kRoundButton, kTopRight), ArtSprite("art/ui/Settings.svg"), {});
  MakeButton(e, ui, "btnHelp", At(kBottomLeft, {m, m}, kRoundButton, kBottomLeft), ArtSprite("art/ui/Help.svg"),
             Call(home, &game::HomeScene::btnHelpClick));
  MakeButton(e, ui, "btnPrivacy", At(kBottomLeft, {m + 160, m}, kRoundButton, kBottomLeft), ArtSprite("art/ui/Privacy.svg"),
             Call(home, &game::HomeScene::btnPrivacyClick));
  MakeButton(e, ui, "btnMoreGames", At(kBottomRight, {-m, m}, kRoundButton, kBottomRight), ArtSprite("art/ui/MoreApps.svg"),
             Call(home, static_cast<void (game::HomeScene::*)()>(&game::HomeScene::btnMoreGamesClick)));
  MakeButton(e, ui, "btnRate", At(kBottomRight, {-m - 160, m}, kRoundButton, kBottomRight), ArtSprite("art/ui/Star.svg"), {});

  home.PopUpHelp = TextPopUp(e, c, "PopUpHelp", Tr("How to Play"), kHelpText, Call(home, &game::HomeScene::btnCloseHelpClick));
  // From the help, the keys and the pad's buttons.
  SceneObject* controls = ControlsPopUp(e, c);
  if (SceneObject* helpPanel = home.PopUpHelp->Find("AnimationHolder"))
    MakeButton(e, *helpPanel, "btnControls", At(kTopLeft, {30, -30}, {110, 110}, kTopLeft), ArtSprite("art/ui/Keys.svg"),
               [home = Ref<game::HomeScene>(&home), controls = Ref<SceneObject>(controls), menu = Ref<game::MenuManager>(c.menu)] {
                 if (!home || !controls || !menu) return;
                 home->btnCloseHelpClick();
                 menu->ShowPopUpMenu(controls.get());
               });
  home.PopUpPrivacy = TextPopUp(e, c, "PopUpPrivacy", Tr("Privacy"), kPrivacyText, Call(home, &game::HomeScene::btnClosePrivacyClick));
  CrossPromotion(e, c, home);

  // Settings: the sound settings panel's two switches, then the player's options.
  static constexpr Vec2 kSettingsSize{1240, 1000};
  PopUp settings = MakePopUp(e, *c.popUps, "PopUpSettings", kSettingsSize, ArtSprite("art/ui/Panel.svg"));
  Label(e, *settings.holder, "Title", At(kTop, {0, -120}, {900, 100}), Tr("Settings"), 62, kInk);
  auto& soundSettings = settings.root->AddComponent<game::SoundSettings>();
  // Each switch carries the "off" mark the settings panel finds by name ("SoundOnOff", "MusicOnOff")
  // and shows while that switch is off.
  auto soundSwitch = [&](const char* mark, const Message& label, float x, void (game::SoundSettings::*fn)(), const char* icon) {
    Label(e, *settings.holder, std::string(mark) + "Label", At(kTop, {x - 110, -230}, {260, 100}), label, 48, kInk, TextAlign::MiddleRight);
    Button& b = MakeButton(e, *settings.holder, std::string("btn") + mark, At(kTop, {x + 100, -230}, kRoundButton), ArtSprite(icon),
                           Call(soundSettings, fn));
    ImageNode(e, b.gameObject(), mark, Fill(), ArtSprite("art/ui/OffMark.svg")).GetComponent<Image>()->SetEnabled(false);
  };
  soundSwitch("SoundOnOff", Tr("Sound"), -260, &game::SoundSettings::SoundOnOff, "art/ui/SoundOn.svg");
  soundSwitch("MusicOnOff", Tr("Music"), 260, &game::SoundSettings::MusicOnOff, "art/ui/MusicOn.svg");
  Label(e, *settings.holder, "OptionsTitle", At(kTop, {0, -335}, {900, 70}), Tr("Options"), 50, kInk);
  struct OptionRow {
    game::PlayerOption option;
    Message label;
  };
  const OptionRow rows[] = {{game::PlayerOption::RelaxedMode, Tr("Relaxed: no clock")},
                            {game::PlayerOption::ShowGoals, Tr("Show where things go")},
                            {game::PlayerOption::KeepUnlocked, Tr("Keep unlocked rooms")},
                            {game::PlayerOption::LargeText, Tr("Larger text")},
                            {game::PlayerOption::TapToPlace, Tr("Tap to place")},
                            {game::PlayerOption::ReducedMotion, Tr("Calmer motion")}};
  // Seven rows under the title: the six options and the language (on a phone, where the canvas
  // grows the controls, each is nearly a finger's height).
  static constexpr int kRows = 7;
  static constexpr float kFirstRow = -413, kRowPitch = 76, kRowHeight = 76;
  float y = kFirstRow;
  for (const OptionRow& row : rows) {
    const std::string key = game::PlayerOptions::Key(row.option);
    BodyLabel(e, *settings.holder, key + "Label", At(kTop, {-120, y}, {760, kRowHeight}), row.label, 44, kInk, TextAlign::MiddleLeft);
    Button& b = MakeButton(e, *settings.holder, "btn" + key, At(kTop, {400, y}, {180, kRowHeight}), nullptr, {});
    auto& sw = b.gameObject().AddComponent<game::OptionSwitch>();
    sw.option = row.option;
    sw.onSprite = ArtSprite("art/ui/Switch_On.svg");
    sw.offSprite = ArtSprite("art/ui/Switch_Off.svg");
    sw.Show();
    b.AddListener(Call(sw, &game::OptionSwitch::Toggle));
    y -= kRowPitch;
  }
  LanguageRow(e, c, *settings.root, *settings.holder, y, kRowHeight);
  MakeButton(e, *settings.holder, "btnClose", At(kTopRight, {-30, -30}, {110, 110}, kTopRight), ArtSprite("art/ui/Close.svg"),
             [root = Ref<SceneObject>(settings.root), menu = Ref<game::MenuManager>(c.menu)] {
               if (auto* sm = game::SoundManager::Instance()) sm->Play_ButtonClick();
               if (root && menu) menu->ClosePopUpMenu(root.get());
             });
  // Too short for one column (a phone): the sound switches and the two newest options on the left,
  // the other options and the language on the right, every row a finger's height.
  auto& fit = settings.holder->AddComponent<game::PanelFit>();
  fit.designSize = kSettingsSize;
  fit.shortWidth = 1720;
  fit.leastShortWidth = 1200;  // two columns (narrower ones below 1500)
  struct TallPlace {
    Ref<SceneObject> object;
    Vec2 at, size;
    float fontSize;  // of its text, if it has one
  };
  fit.arrange = [holder = Ref<SceneObject>(settings.holder), tallPlaces = std::vector<TallPlace>()](Vec2 size) mutable {
    if (!holder) return;
    if (tallPlaces.empty())
      for (SceneObject* o : holder->children()) {
        const Text* text = o->GetComponent<Text>();
        tallPlaces.push_back({o, o->transform().AnchoredPosition(), o->transform().SizeDelta(), text ? text->fontSize : 0});
      }
    const bool columns = size.y < kSettingsSize.y, narrow = columns && size.x < 1500;
    constexpr float kNarrowRow = 100;
    constexpr float kColumnTop = -200, kColumnPitch = 100;
    constexpr int kRightRows = 4;  // the first four options; the language goes under them
    constexpr float kLeftLabelWidth = 330, kLeftFirstRow = -495;
    const float frame = 0.055f * size.x + 40;  // the frame's side and a margin
    const float left = -size.x / 2 + frame + 240, right = size.x / 2 - frame - 500;
    for (const TallPlace& place : tallPlaces) {
      SceneObject* o = place.object.get();
      const Vec2 tall = place.at;
      if (!o || o->name == "btnClose") continue;
      // The options' heading has no room over the right column; the rows say what they are.
      if (o->name == "OptionsTitle") o->SetActive(!columns);
      Vec2 at = tall;
      const bool row = tall.y <= kFirstRow + 1;
      const bool label = o->name.size() > 5 && o->name.compare(o->name.size() - 5, 5, "Label") == 0;
      const int index = row ? static_cast<int>(std::lround((kFirstRow - tall.y) / kRowPitch)) : -1;
      const bool onLeft = index >= kRightRows && index < kRows - 1;
      if (row) o->transform().SetSizeDelta({label && columns && onLeft ? kLeftLabelWidth : place.size.x, columns ? kColumnPitch : place.size.y});
      else o->transform().SetSizeDelta(place.size);
      Text* text = o->GetComponent<Text>();
      if (text) text->fontSize = place.fontSize;
      if (narrow) {
        // Two columns of four rows: the sound and music switches side by side and the last three
        // options on the left, the first three options and the language on the right.
        // The texts a little smaller than on a phone, still over 14 pixels high.
        constexpr float kNarrowText = 34, kNarrowSwitchText = 36, kSplit = -33;
        const float inner = size.x / 2 - frame + 20;  // each column's outer edge
        const float leftEdge = -inner, rightEdge = inner;
        if (o->name == "Title") {
          at = {0, -100};
        } else if (!row) {  // the sound and music switches and their labels
          const bool music = tall.x > 0, button = o->name.rfind("btn", 0) == 0;
          const float x0 = leftEdge + (music ? 245.0f : 0.0f);
          if (button) o->transform().SetSizeDelta({kNarrowRow, kNarrowRow});
          else o->transform().SetSizeDelta({130, kNarrowRow});
          if (text) text->fontSize = kNarrowSwitchText;
          at = {button ? x0 + 185 : x0 + 65, -200};
        } else {
          const bool left = index >= 3 && index < kRows - 1;
          const float y = -200 - static_cast<float>(left ? index - 2 : std::min(index, 3)) * kNarrowRow;
          const float from = left ? leftEdge : kSplit + 10, to = left ? kSplit - 10 : rightEdge;
          const bool language = index == kRows - 1;
          const float control = language ? 340 : 180, labelWidth = to - from - control - 10;
          if (text) text->fontSize = kNarrowText;
          o->transform().SetSizeDelta(label ? Vec2{labelWidth, kNarrowRow} : Vec2{control, kNarrowRow});
          at = {label ? from + labelWidth / 2 : to - control / 2, y};
        }
        o->transform().SetAnchoredPosition(at);
        continue;
      }
      if (!columns) {
      } else if (o->name == "Title") {
        at = {0, -100};
      } else if (onLeft) {
        // Under the sound switches: the labels start where theirs do, the switches just right of theirs.
        const float y = kLeftFirstRow - static_cast<float>(index - kRightRows) * kColumnPitch;
        at = {label ? left - 240 + kLeftLabelWidth / 2 : left + 190, y};
      } else if (row) {
        // The labels keep their common left edge, a little in from the switches' column.
        const int slot = std::min(index, kRightRows);
        at = {tall.x + right + (label ? 170.0f : 30.0f), kColumnTop - static_cast<float>(slot) * kColumnPitch};
      } else {  // the sound and music switches, one above the other on the left
        const bool soundLabel = tall.x < -265 || (tall.x > 0 && tall.x < 255);
        at = {left + (soundLabel ? -110.0f : 100.0f), tall.x < 0 ? -235.0f : -375.0f};
      }
      o->transform().SetAnchoredPosition(at);
    }
  };

  c.content->Find("btnSettings")->GetComponent<Button>()->AddListener(
      [root = Ref<SceneObject>(settings.root), menu = Ref<game::MenuManager>(c.menu)] {
        if (auto* sm = game::SoundManager::Instance()) sm->Play_ButtonClick();
        if (root && menu) menu->ShowPopUpMenu(root.get());
      });

  // The rate prompt with its five stars.
  PopUp rate = MakePopUp(e, *c.popUps, game::Rate::kPopUpName, {1000, 640}, ArtSprite("art/ui/Panel.svg"));
  auto& rateComp = rate.root->AddComponent<game::Rate>();
  SceneObject& body = Node(e, *rate.holder, "Body", Fill());
  Label(e, body, "Title", At(kTop, {0, -100}, {840, 100}), Tr("Enjoying Tidy Rooms?"), 58, kInk);
  SceneObject& content = Node(e, body, "ContentHolder", Fill());
  SceneObject& stars = Node(e, content, "StarsHolder", At(kCenter, {0, 20}, {900, 170}));
  for (int k = 1; k <= game::Rate::kStarCount; ++k) {
    SceneObject& bg = Node(e, stars, "StarBG" + std::to_string(k), At(kCenter, {(k - 3) * 170.0f, 0}, {150, 150}));
    AddImage(bg, ArtSprite("art/ui/StarEmpty.svg"));
    bg.AddComponent<Button>().AddListener([ref = Ref<game::Rate>(&rateComp), k] {
      if (ref) ref->RateClicked(k);
    });
    SceneObject& star = ImageNode(e, bg, "Star" + std::to_string(k), Fill(), ArtSprite("art/ui/Star.svg"));
    star.GetComponent<Image>()->SetEnabled(false);
  }
  MakeButton(e, body, "btnNoThanks", At(kBottom, {0, 70}, {420, 120}), ArtSprite("art/ui/Button_Wide.svg"),
             Call(rateComp, &game::Rate::NoThanks));
  Label(e, *body.Find("btnNoThanks"), "Label", Fill(), Tr("Not now"), 44, kCream);
  c.content->Find("btnRate")->GetComponent<Button>()->AddListener(
      [root = Ref<SceneObject>(rate.root), menu = Ref<game::MenuManager>(c.menu)] {
        if (auto* sm = game::SoundManager::Instance()) sm->Play_ButtonClick();
        if (root && menu) menu->ShowPopUpMenu(root.get());
      });

  // The daily-reward calendar: a panel that slides in on a new day.
  SceneObject& rewards = Node(e, *c.canvas, game::DailyRewards::kPanelName, Fill());
  rewards.AddComponent<Animator>().controller = DailyRewardController();
  // 1360 wide: inside a 4:3 screen (1440 reference units across) with room to spare.
  constexpr Vec2 kRewardPanel{1360, 760};
  SceneObject& holder = Node(e, rewards, "AnimationHolder", At(kCenter, {0, -1400}, kRewardPanel));
  // A screen too small for it (a 16:9 phone) sees it smaller.
  auto& fitReward = holder.AddComponent<game::PanelFit>();
  fitReward.designSize = kRewardPanel;
  fitReward.margin = 20;
  fitReward.leastShortWidth = std::numeric_limits<float>::infinity();
  AddImage(holder, ArtSprite("art/ui/Panel.svg"));
  SceneObject& rbody = Node(e, holder, "Body", Fill());
  Label(e, rbody, "Title", At(kTop, {0, -105}, {1200, 100}), Tr("Daily Reward"), 60, kInk);
  for (int d = 1; d <= game::DailyRewards::kDays; ++d) {
    SceneObject& cell = Node(e, rbody, "Day" + std::to_string(d), At(kCenter, {(d - 3.5f) * 200.0f, 40}, {180, 230}));
    cell.AddComponent<Animator>().controller = DayCellController();
    ImageNode(e, cell, "Image", Fill(), ArtSprite("art/ui/DayCell.svg"), {1, 1, 1, 0.45f});
    // The day's coins; the last day's heap is the largest.
    const float heap = d == game::DailyRewards::kDays ? 110 : 90;
    ImageNode(e, cell, "Coins", At(kCenter, {0, -8}, {heap, heap}), ArtSprite("art/ui/Coins.svg"));
    Label(e, cell, "Label", At(kTop, {0, -40}, {170, 60}), Tr("Day {n}").Arg("n", d), 34, kInk);
    Label(e, cell, "Amount", At(kBottom, {0, 40}, {170, 60}), std::to_string(game::DailyRewards::DailyRewardAmount[d]), 34, kInk);
  }
  // There is no purse: the counter shows what this visit's Collect gives, and says so.
  Label(e, rbody, "CoinsCaption", At(kBottom, {-180, 195}, {420, 50}), Tr("Collected today"), 34, kInk, TextAlign::MiddleCenter, false);
  SceneObject& coins = Node(e, rbody, "CoinsHolder", At(kBottom, {-180, 110}, {420, 110}));
  ImageNode(e, coins, "Coins", At(kLeft, {60, 0}, {100, 100}), ArtSprite("art/ui/Coins.svg"));
  SceneObject& coinAnim = Node(e, coins, "AnimationHolder", At(kRight, {-140, 0}, {260, 100}));
  Label(e, coinAnim, "Text", Fill(), "0", 56, kInk);
  auto& daily = rewards.AddComponent<game::DailyRewards>();
  MakeButton(e, rbody, "btnCollect", At(kBottom, {260, 110}, {380, 120}), ArtSprite("art/ui/Button_Wide.svg"),
             Call(daily, &game::DailyRewards::Collect));
  Label(e, *rbody.Find("btnCollect"), "Label", Fill(), Tr("Collect"), 46, kCream);

  if (showFps) {
    SceneObject& fps = Node(e, *c.canvas, "FPS", At(kTopLeft, {20, -20}, {300, 60}, kTopLeft));
    fps.AddComponent<Text>().fontSize = 32;
    fps.AddComponent<game::FPS_Counter>();
  }
  FinishCanvases(e, c);
}

void BuildMap(Engine& e, bool showFps) {
  SceneObject& cam = Camera(e);
  auto& map = cam.AddComponent<game::MapScene>();
  FrontCanvases c = MakeCanvases(e, "art/ui/Map_BG.svg");
  map.menuManager = c.menu;
  SceneObject& ui = *c.content;
  Text& title = Label(e, ui, "Title", At(kTop, {0, -165}, {1000, 100}), Tr("Choose a Room"), 64, kInk);
  const float m = 40;
  MakeButton(e, ui, "btnBack", At(kTopLeft, {m, -m}, kRoundButton, kTopLeft), ArtSprite("art/ui/Back.svg"),
             Call(map, &game::MapScene::btnBackClick));
  SoundButton(e, ui, map, At(kTopRight, {-m, -m}, kRoundButton, kTopRight));
  MakeButton(e, ui, "btnMoreGames", At(kBottomRight, {-m, m}, kRoundButton, kBottomRight), ArtSprite("art/ui/MoreApps.svg"),
             Call(map, static_cast<void (game::MapScene::*)()>(&game::MapScene::btnMoreGamesClick)));
  MakeButton(e, ui, "btnHeart", At(kBottomRight, {-m - 160, m}, kRoundButton, kBottomRight), ArtSprite("art/ui/Heart.svg"),
             Call(map, &game::MapScene::btnHeartClick));
  Button& reset = MakeButton(e, ui, "btnResetProgress", At(kBottomLeft, {m, m}, kRoundButton, kBottomLeft),
                             ArtSprite("art/ui/Replay.svg"), {});

  // The carousel: a one-card viewport with a snapping row of room cards.
  static constexpr Vec2 kCard{560, 720};
  constexpr float kSpacing = 140;
  static constexpr float kListY = -70;
  SceneObject& viewport = Node(e, ui, "RoomList", At(kCenter, {0, kListY}, kCard));
  AddImage(viewport, nullptr, {1, 1, 1, 0}, true);
  auto& scroll = viewport.AddComponent<ScrollRect>();
  scroll.vertical = false;
  SceneObject& content = Node(e, viewport, "Content", At(kCenter, {0, 0}, kCard));
  auto& grid = content.AddComponent<GridLayoutGroup>();
  grid.cellSize = kCard;
  grid.spacing = {kSpacing, 0};
  for (int room = 1; room <= game::GameData::kRooms; ++room) {
    SceneObject& card = Node(e, content, "Card" + std::to_string(room), At(kCenter, {0, 0}, kCard));
    // The room's picture shows through the card's window (484 square, 38 in from the top corners),
    // cropped to it; the name plate is below the window.
    SceneObject& window = Node(e, card, "Window", At(kTop, {0, -38}, {484, 484}, kTop));
    AddImage(window, nullptr, Color::White(), false);
    window.AddComponent<Mask>().showMaskGraphic = false;
    ImageNode(e, window, "Thumb", At(kCenter, {0, 0}, {968, 484}), ArtSprite("art/room" + std::to_string(room) + "/BG.svg"));
    ImageNode(e, card, "Frame", Fill(), ArtSprite("art/ui/Card_Room.svg"));
    Label(e, card, "Number", At(kBottom, {0, 130}, {440, 60}), Tr("Room {n}").Arg("n", room), 46, kInk);
    Label(e, card, "Name", At(kBottom, {0, 78}, {440, 48}), kRoomNames[room - 1], 34, kInk, TextAlign::MiddleCenter, false);
    Button& play = MakeButton(e, card, "ButtonPlayRoom" + std::to_string(room), At(kTop, {0, -392}, {300, 116}, kTop),
                              ArtSprite("art/ui/Button_Wide.svg"), [ref = Ref<game::MapScene>(&map), room] {
                                if (ref) ref->btnPlayClick(room);
                              });
    Label(e, play.gameObject(), "Label", Fill(), Tr("Play"), 48, kCream);
    // Sliding off an open room's button leaves it open: switched off, it would show the lock.
    play.gameObject().GetComponent<game::ButtonControll>()->changeInteractable = false;
    // A locked room shows a lock over its card (the button's disabled look); a tap on the lock
    // says which room to tidy first.
    SceneObject& lock = ImageNode(e, card, "Lock", Fill(), ArtSprite("art/ui/Card_Locked.svg"), Color::White(), true);
    lock.AddComponent<game::LockedLook>().button = &play;
    lock.AddComponent<Button>().AddListener([ref = Ref<game::MapScene>(&map), room] {
      if (ref) ref->btnLockedRoomClick(room);
    });
  }
  auto& snap = content.AddComponent<game::ScrollRectSnapController>();
  snap.cellSizeX = kCard.x;
  snap.cellSizeY = kCard.y;
  snap.spacing = kSpacing;
  snap.lerpingSpeed = 0.22f;
  snap.focusedElementScale = 1.0f;
  snap.unfocusedElementsScale = 0.75f;
  snap.horizontalList = true;
  Button& back = MakeButton(e, ui, "btnPrevRoom", At(kCenter, {-kCard.x / 2 - 120, kListY}, kRoundButton), ArtSprite("art/ui/ArrowLeft.svg"),
                            Call(snap, &game::ScrollRectSnapController::BackwardButtonPressed));
  Button& fwd = MakeButton(e, ui, "btnNextRoom", At(kCenter, {kCard.x / 2 + 120, kListY}, kRoundButton), ArtSprite("art/ui/ArrowRight.svg"),
                           Call(snap, &game::ScrollRectSnapController::ForwardButtonPressed));
  snap.backwardButton = &back.gameObject();
  snap.forwardButton = &fwd.gameObject();
  // The corner buttons stay over the side cards, which reach the corners on a phone.
  for (const char* corner : {"btnMoreGames", "btnHeart", "btnResetProgress"})
    if (SceneObject* o = ui.Find(corner)) o->SetAsLastSibling();
  // On a short (phone) canvas the title moves up, a little smaller, just under the bunting (which
  // the background stretches with the canvas), and the carousel shrinks a little to fit under it.
  ui.AddComponent<game::CanvasShape>().arrange = [title = Ref<SceneObject>(&title.gameObject()), list = Ref<SceneObject>(&viewport),
                                                  back = Ref<SceneObject>(&back.gameObject()),
                                                  fwd = Ref<SceneObject>(&fwd.gameObject()),
                                                  cards = Ref<SceneObject>(&content)](Vec2 canvas) {
    constexpr float kBottomGap = 16, kTallTitleSize = 64, kShortTitleSize = 48, kTitleGap = 4;
    const bool tall = canvas.y >= 1080 - 1;
    const float titleY = canvas.y * kMapBuntingDepth + kTitleGap + kShortTitleSize / 2;
    const float titleBand = titleY + kShortTitleSize / 2 + kTitleGap;
    const float scale = tall ? 1.0f : std::min(1.0f, (canvas.y - titleBand - kBottomGap) / kCard.y);
    const float y = tall ? kListY : (kBottomGap - titleBand) / 2;
    if (title) {
      title->transform().SetAnchoredPosition({0, tall ? -165.0f : -titleY});
      if (auto* text = title->GetComponent<Text>()) text->fontSize = tall ? kTallTitleSize : kShortTitleSize;
    }
    if (list) {
      list->transform().SetLocalScale({scale, scale, 1});
      list->transform().SetAnchoredPosition({0, y});
    }
    if (back) back->transform().SetAnchoredPosition({(-kCard.x / 2 - 120) * scale, y});
    if (fwd) fwd->transform().SetAnchoredPosition({(kCard.x / 2 + 120) * scale, y});
    // Shrunk that far, a card's play button and room name grow back to a finger's width and a
    // readable size (a short canvas has two units a density-independent pixel), the button no
    // wider than the card's window. Grown past the room's number, the button rises over more of
    // the room's picture instead, its bottom kept clear of the number.
    constexpr float kLeastButtonUnits = 96, kLeastTextUnits = 28, kPlay = 116, kPlayWidth = 300, kName = 34;
    constexpr float kPlayTop = 392, kWindowWidth = 484;
    constexpr float kLowestPlayBottom = 720 - 160 - 8;  // over the room's number, with a gap
    constexpr float kHighestPlayTop = 38 + 38;          // under the window's top, with the same band of picture
    const float play = std::min(kLowestPlayBottom - kHighestPlayTop, std::max(kPlay, std::ceil(kLeastButtonUnits / scale)));
    const float playTop = std::min(kPlayTop, kLowestPlayBottom - play);
    const float name = std::max(kName, std::ceil(kLeastTextUnits / scale));
    if (cards)
      for (SceneObject* card : cards->children())
        for (SceneObject* o : card->children()) {
          if (o->name.rfind("ButtonPlayRoom", 0) == 0) {
            o->transform().SetSizeDelta({std::min(kWindowWidth, kPlayWidth * play / kPlay), play});
            o->transform().SetAnchoredPosition({0, -playTop});
          }
          if (o->name == "Name")
            if (auto* text = o->GetComponent<Text>()) text->fontSize = name;
        }
  };

  // The note a tap on a locked room shows for a moment.
  // Under the cards, between the corner buttons (free on a 4:3 screen too).
  SceneObject& note = ImageNode(e, ui, "LockedRoomNote", At(kBottom, {0, 72}, {720, 120}), ArtSprite("art/ui/Toast.svg"));
  map.txtLockedRoom = &BodyLabel(e, note, "Text", Fill(16), "", 42, kInk, TextAlign::MiddleCenter, true);
  map.LockedRoomNote = &note;
  note.SetActive(false);

  CrossPromotion(e, c, map);
  PopUp sure = MakePopUp(e, *c.popUps, "PopUpAreYouSure", {1000, 600}, ArtSprite("art/ui/Panel.svg"));
  Label(e, *sure.holder, "Title", At(kTop, {0, -100}, {900, 100}), Tr("Start Over?"), 62, kInk);
  BodyLabel(e, *sure.holder, "Text", At(kCenter, {0, 30}, {800, 200}),
            Tr("Go back to room 1? The other rooms lock again until you tidy your way to them."), 40, kInk, TextAlign::MiddleCenter,
            false);
  Button& yes = MakeButton(e, *sure.holder, "btnYes", At(kBottom, {-220, 100}, {360, 120}), ArtSprite("art/ui/Button_Wide.svg"),
                           Call(map, &game::MapScene::btnBackYes));
  Label(e, yes.gameObject(), "Label", Fill(), Tr("Yes"), 46, kCream);
  // Starting over is the choice the dialog asks about; keeping the rooms is the quieter one.
  Button& no = MakeButton(e, *sure.holder, "btnNo", At(kBottom, {220, 100}, {360, 120}), ArtSprite("art/ui/Button_Secondary.svg"),
                          Call(map, &game::MapScene::btnBackNo));
  Label(e, no.gameObject(), "Label", Fill(), Tr("No"), 46, kInk);
  map.PopUpAreYouSure = sure.root;
  reset.AddListener([root = Ref<SceneObject>(sure.root), menu = Ref<game::MenuManager>(c.menu)] {
    if (auto* sm = game::SoundManager::Instance()) sm->Play_ButtonClick();
    if (root && menu) menu->ShowPopUpMenu(root.get());
  });
  if (showFps) {
    SceneObject& fps = Node(e, *c.canvas, "FPS", At(kTopLeft, {20, -20}, {300, 60}, kTopLeft));
    fps.AddComponent<Text>().fontSize = 32;
    fps.AddComponent<game::FPS_Counter>();
  }
  FinishCanvases(e, c);
}

// The first frame's step, as far as a layout can tell (a scroll view at rest does not move).
constexpr float kFirstFrameSeconds = 1.0f / 60;

// A screen of a given size and nothing else: enough for a scene to be built and laid out.
class LayoutOnlyPlatform final : public Platform {
 public:
  LayoutOnlyPlatform(int width, int height) : width_(width), height_(height) {}
  int ScreenWidth() const override { return width_; }
  int ScreenHeight() const override { return height_; }
  // No input ever arrives and a presented list is dropped. LaidOutFirstFrame takes its draw list
  // straight from the renderer, so nothing has to reach a window.
  void PollEvents(std::vector<PlatformEvent>&) override {}
  void Present(const DrawList&) override {}
  AudioOutput& Audio() override { return audio_; }
  bool OpenUrl(const std::string&) override { return false; }

 private:
  int width_, height_;
  // Owned here because Audio() returns a reference, which has to stay valid as long as the engine
  // using this platform.
  SilentAudioOutput audio_;
};

}  // namespace

DrawList LaidOutFirstFrame(const std::function<void(Engine&)>& build, int width, int height) {
  // Remembered before the scratch engine takes its place as the current one. It may be null, when
  // no engine is running, and then nothing is put back.
  Engine* running = Engine::Current();
  DrawList list;
  {
    // Declared before the engine that uses it, so it is destroyed after it.
    LayoutOnlyPlatform screen(width, height);
    Engine scratch(screen);
    // Never ended: what is built here is not woken, so no hook of the scene runs, and it goes with
    // the scratch engine as it was made.
    scratch.BeginBuild();
    build(scratch);
    // What a scene's first frame does to its layout before it is drawn, of the hooks that move
    // nothing but their own objects: the carousel places its cards and takes its first step, and
    // its scroll view keeps the row inside the window.
    for (auto* carousel : scratch.FindComponents<game::ScrollRectSnapController>()) {
      // Called by hand because nothing here is woken. The order matters: the cards are placed, the
      // carousel takes its step, the scroll view settles, and then the canvases are laid out and
      // drawn. Building the list earlier would record the cards all in one spot.
      carousel->Arrange();
      carousel->Update();
    }
    for (auto* scroll : scratch.FindComponents<ScrollRect>()) scroll->EngineTick(kFirstFrameSeconds);
    scratch.renderer().LayoutCanvases();
    list = scratch.renderer().Build();
  }
  // Done after the block has ended, so the scratch engine is already destroyed and cannot disturb
  // the current engine again.
  if (running) running->MakeCurrent();
  // The list outlives the objects it was drawn from, so their pointers are cleared to keep them
  // from being followed.
  for (DrawCommand& c : list.commands) c.source = nullptr;  // those objects are gone
  return list;
}

// Each scene is built afresh for the size given, since its layout depends on it. The splash gets
// an empty warm-up, as it is built here just to be drawn. The intro is not among them: its builder
// would also create the kept objects.
std::vector<DrawList> FrontArtLists(int width, int height, bool showFps) {
  std::vector<DrawList> lists;
  lists.push_back(LaidOutFirstFrame([](Engine& e) { BuildSplash(e, {}); }, width, height));
  lists.push_back(LaidOutFirstFrame([showFps](Engine& e) { BuildHome(e, showFps); }, width, height));
  lists.push_back(LaidOutFirstFrame([showFps](Engine& e) { BuildMap(e, showFps); }, width, height));
  return lists;
}

void RegisterFrontScenes(Engine& e, bool reviewMode, bool showFps) {
  // What the intro and then the loading bar have the window make while they play.
  game::ArtWarmUp warm;
  warm.lists = [showFps](int width, int height) { return FrontArtLists(width, height, showFps); };
  e.RegisterScene(game::names::kIntroScene, [reviewMode, warm](Engine& en) { BuildIntro(en, reviewMode, warm); });
  e.RegisterScene(game::names::kSplashScene, [warm](Engine& en) { BuildSplash(en, warm); });
  e.RegisterScene(game::names::kHomeScene, [showFps](Engine& en) { BuildHome(en, showFps); });
  e.RegisterScene(game::names::kMapScene, [showFps](Engine& en) { BuildMap(en, showFps); });
}

}  // namespace scenes
