// The "Room" scene layout: what the room's components find by name and path is there, every
// reference of the controller is set, the HUD stays on screen from 4:3 to 21:9, the tutorial markers
// point at the right anchors, and every room sets up without a missing piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/my_ad_controller.h"
#include "audio/sound_manager.h"
#include "content/item_key.h"
#include "content/items_data.h"
#include "engine/anim/animator.h"
#include "engine/core/state_dump.h"
#include "engine/physics/physics2d.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "frontend/escape_button_manager.h"
#include "frontend/menu_manager.h"
#include "room/cleaning_tool.h"
#include "room/game_timer.h"
#include "room/glow.h"
#include "playtest/autoplayer.h"
#include "room/item.h"
#include "room/particles_controller.h"
#include "room/room_scene.h"
#include "room/tutorial.h"
#include "scenes/room_content.h"
#include "scenes/room_layout.h"
#include "state/game_data.h"
#include "state/prefs_keys.h"
#include "support/fresh_statics.h"
#include "support/harness.h"

namespace {

using engine::Rect;
using engine::SceneObject;
using engine::Vec2;

// Statics back to their program-start values, for the room about to load.
struct Fresh {
  explicit Fresh(int room) {
    test::ResetGameStatics();
    game::RoomScene::selectedRoom = room;
  }
};

// A room scene on a screen of the given size, loaded and not yet started.
class RoomLayoutTest : public ::testing::Test {
 protected:
  void Load(int room = 1, int width = 1280, int height = 720, bool tutorialDone = true) {
    h.reset();
    fresh = std::make_unique<Fresh>(room);
    h = std::make_unique<test::Harness>(3, width, height);
    engine::Prefs::SetInt(game::prefs_keys::kTutorial, tutorialDone ? 1 : 0);
    scenes::RegisterRoomScene(E());
    E().LoadSceneNow("Room");
    cam = E().Find("Main Camera");
    ASSERT_NE(cam, nullptr);
    room_ = cam->GetComponent<game::RoomScene>();
    ASSERT_NE(room_, nullptr);
  }
  engine::Engine& E() { return h->engine(); }
  game::RoomScene& Room() { return *room_; }
  game::Tutorial& Tut() { return *cam->GetComponent<game::Tutorial>(); }
  SceneObject* Canvas() { return E().Find("Canvas"); }

  // The object's rectangle on screen, in pixels from the top-left.
  Rect ScreenRect(const SceneObject& o) {
    E().renderer().LayoutCanvases();
    engine::Vec3 c[4];
    o.transform().WorldCorners(c);
    engine::Affine2 w2s = E().renderer().WorldToScreen();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& p : c) {
      Vec2 s = w2s.Apply(p.xy());
      x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }

  std::unique_ptr<Fresh> fresh;
  std::unique_ptr<test::Harness> h;
  SceneObject* cam = nullptr;
  game::RoomScene* room_ = nullptr;
};

TEST_F(RoomLayoutTest, CameraCarriesTheRoomComponentsInOrder) {
  Load();
  EXPECT_EQ(cam->tag, "MainCamera");
  EXPECT_EQ(cam->transform().Position(), (engine::Vec3{0, 0, -10}));
  const auto& comps = cam->components();
  ASSERT_GE(comps.size(), 4u);
  EXPECT_EQ(comps[0]->TypeName(), "Camera");
  EXPECT_EQ(comps[1]->TypeName(), "RoomScene");
  EXPECT_EQ(comps[2]->TypeName(), "GameTimer");
  EXPECT_EQ(comps[3]->TypeName(), "Tutorial");
  EXPECT_EQ(cam->GetComponent<engine::Camera>()->orthographicSize, 5);
  EXPECT_EQ(E().renderer().MainCamera(), cam->GetComponent<engine::Camera>());
}

TEST_F(RoomLayoutTest, ObjectsFoundByNameAndPathExist) {
  Load();
  for (const char* path : {"Canvas/BlockAll", "ImageBG/BG", "HelpImageBG/BG", "TopLeftBorder", "Tool01Mask", "Tool02Mask",
                           "Tool03Mask", "ActiveTool", "GLOW", "ForegroundBlockAll", "Canvas/PopUps"})
    EXPECT_NE(E().Find(path), nullptr) << path;
  for (int n = 1; n <= 8; ++n) {
    EXPECT_NE(E().Find("ImageBG/Room" + std::to_string(n)), nullptr) << n;
    EXPECT_NE(E().Find("HelpImageBG/Room" + std::to_string(n)), nullptr) << n;
  }
  // Pop-ups are inactive; the manager looks below its own object, where inactive objects are seen.
  SceneObject* canvas = Canvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_NE(canvas->GetComponent<game::MenuManager>(), nullptr);
  EXPECT_NE(canvas->Find(game::MenuManager::kMessageHeader), nullptr);
  EXPECT_NE(canvas->Find(game::MenuManager::kMessageBody), nullptr);
  EXPECT_NE(canvas->Find(game::MenuManager::kMessageHeader)->GetComponent<engine::Text>(), nullptr);
  EXPECT_NE(canvas->Find(game::MenuManager::kMessageBody)->GetComponent<engine::Text>(), nullptr);
  // The blocker lies over every pop-up and starts letting touches through.
  EXPECT_EQ(canvas->children().back()->name, "BlockAll");
  auto* block = E().Find("Canvas/BlockAll")->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(block, nullptr);
  EXPECT_FALSE(block->blocksRaycasts);
  EXPECT_EQ(block->alpha, 1);
  EXPECT_NE(E().Find("ForegroundBlockAll")->GetComponent<engine::CanvasGroup>(), nullptr);
  // Slot 1 is the tutorial's F1Start: its child Tool01Mask; each slot's parent holds the used-up mark.
  for (const char* slot : {"Tool01Mask", "Tool02Mask", "Tool03Mask"}) {
    SceneObject* s = E().Find(slot);
    EXPECT_NE(s->GetComponent<engine::Mask>(), nullptr) << slot;
    EXPECT_NE(s->GetComponent<engine::Image>(), nullptr) << slot;
    SceneObject* mark = s->parent()->Find("toolInactive");
    ASSERT_NE(mark, nullptr) << slot;
    EXPECT_FALSE(mark->GetComponent<engine::Image>()->enabled()) << slot;
  }
  // A dragged tool draws over the bar: ActiveTool comes after it.
  SceneObject* active = E().Find("ActiveTool");
  SceneObject* bar = E().Find("Tool01Mask")->parent()->parent();
  ASSERT_EQ(active->parent(), bar->parent());
  EXPECT_GT(active->SiblingIndex(), bar->SiblingIndex());
  // The glow draws over the items and never takes their touches.
  SceneObject* glow = E().Find("GLOW");
  EXPECT_NE(glow->GetComponent<game::Glow>(), nullptr);
  EXPECT_FALSE(glow->GetComponent<engine::Image>()->raycastTarget);
  EXPECT_GT(E().renderer().SortingLayerIndex(glow->parent()->GetComponent<engine::Canvas>()->sortingLayerName),
            E().renderer().SortingLayerIndex("Default"));
  for (const char* layer : {"Trash", "Tool1Interact", "Tool2Interact", "Tool3Interact"})
    EXPECT_GE(E().physics().NameToLayer(layer), 0) << layer;
}

TEST_F(RoomLayoutTest, EveryControllerReferenceIsSet) {
  Load();
  game::RoomScene& r = Room();
  EXPECT_TRUE(r.PopUpCrossPromotion && r.PopUpPause && r.PopUpLevelCompleted && r.PopUpLevelFailed && r.PopUpWatchVideoForTime &&
              r.PopUpVideoNotAvailable && r.PopUpWIN);
  EXPECT_TRUE(r.menuManager);
  EXPECT_TRUE(r.SoundOn && r.SoundOff);
  EXPECT_TRUE(r.BtnSoundIcon && r.BtnMenuBG && r.animMoreOptionsMenu && r.BlockAll && r.HintBg && r.LevelBg && r.animTasks);
  EXPECT_TRUE(r.txtAllTasks && r.txtCompletedTasks && r.txtHintsLeft && r.imgHintsLeft && r.imgHintsLeftOff && r.btnHintsLeft);
  EXPECT_TRUE(r.psController);
  ASSERT_GE(r.hintsLeft.size(), 2u);
  for (const auto& s : r.hintsLeft) EXPECT_TRUE(s);
  // Where the controller expects them.
  EXPECT_EQ(r.BlockAll->gameObject().Path(), E().Find("Canvas/BlockAll")->Path());
  EXPECT_EQ(&r.HintBg->gameObject(), E().Find("HelpImageBG"));
  EXPECT_EQ(&r.LevelBg->gameObject(), E().Find("ImageBG/BG"));
  EXPECT_EQ(r.PopUpVideoNotAvailable.get(), Canvas()->Find(game::MenuManager::kMessagePath));
  EXPECT_EQ(r.menuManager.get(), Canvas()->GetComponent<game::MenuManager>());
  // The menu button's flipping background is not the button the press animation scales.
  EXPECT_EQ(r.BtnMenuBG->gameObject().GetComponent<engine::Button>(), nullptr);
  EXPECT_EQ(r.BtnSoundIcon->gameObject().GetComponent<engine::Button>(), nullptr);
  ASSERT_TRUE(r.psController->PS1 && r.psController->PS2 && r.psController->PS3);
  for (auto* ps : {r.psController->PS1.get(), r.psController->PS2.get(), r.psController->PS3.get()}) {
    EXPECT_EQ(ps->sortingLayerName, "TOOL");
    EXPECT_EQ(ps->gameObject().ChildCount(), 1);
  }

  auto* timer = cam->GetComponent<game::GameTimer>();
  ASSERT_TRUE(timer->txtTimeLeft);
  ASSERT_NE(timer->txtTimeLeft->gameObject().GetComponent<engine::Animator>(), nullptr);
  game::Tutorial& t = Tut();
  EXPECT_TRUE(t.animPointer && t.btnHints && t.F1Start && t.F1End && t.F2Start && t.F3Start && t.F3End && t.F4Start);
  EXPECT_EQ(t.btnHints.get(), r.btnHintsLeft.get());
}

TEST_F(RoomLayoutTest, EveryPopUpAnimatesAndCoversTheScreen) {
  Load();
  SceneObject* popUps = Canvas()->Find("PopUps");
  ASSERT_NE(popUps, nullptr);
  std::vector<std::string> names;
  for (SceneObject* p : popUps->children()) {
    names.push_back(p->name);
    EXPECT_FALSE(p->ActiveSelf()) << p->name;
    EXPECT_NE(p->GetComponent<game::Menu>(), nullptr) << p->name;
    EXPECT_NE(p->GetComponent<engine::CanvasGroup>(), nullptr) << p->name;
    auto* anim = p->GetComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr) << p->name;
    ASSERT_TRUE(anim->controller) << p->name;
    std::vector<std::string> triggers;
    for (const auto& tr : anim->controller->transitions) triggers.push_back(tr.trigger);
    EXPECT_NE(std::find(triggers.begin(), triggers.end(), "tOpen"), triggers.end()) << p->name;
    EXPECT_NE(std::find(triggers.begin(), triggers.end(), "tClose"), triggers.end()) << p->name;
    EXPECT_NE(p->Find("AnimationHolder"), nullptr) << p->name;
    // A full-screen touch target behind the panel.
    SceneObject* dim = p->Find("Dim");
    ASSERT_NE(dim, nullptr) << p->name;
    EXPECT_TRUE(dim->GetComponent<engine::Image>()->raycastTarget);
    EXPECT_EQ(dim->transform().rectData()->anchorMin, (Vec2{0, 0}));
    EXPECT_EQ(dim->transform().rectData()->anchorMax, (Vec2{1, 1}));
    // Every button a pop-up has is pressable.
    std::vector<SceneObject*> stack{p};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      for (SceneObject* c : o->children()) stack.push_back(c);
      if (o->GetComponent<engine::Button>()) {
        EXPECT_FALSE(o->GetComponent<engine::Button>()->onClick.empty()) << p->name << "/" << o->name;
        EXPECT_NE(o->GetComponent<game::ButtonControll>(), nullptr) << p->name << "/" << o->name;
        EXPECT_NE(o->GetComponent<engine::Animator>(), nullptr) << p->name << "/" << o->name;
      }
    }
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"PopUpCrossPromotion", "PopUpLevelCompleted", "PopUpLevelFailed", "PopUpMessage",
                                             "PopUpPause", "PopUpRoomError", "PopUpWIN", "PopUpWatchVideoForTime"}));
}

// Buttons reach the controller's handlers through real taps: nothing lies over them, and pressing
// them does what the handler does.
TEST_F(RoomLayoutTest, ButtonsCallTheirHandlers) {
  Load();
  E().CreateObject("SoundManager").AddComponent<game::SoundManager>();
  h->Seconds(2.1f);  // the start pause is over
  ASSERT_FALSE(game::RoomScene::bPause);
  auto click = [&](const std::string& path) {
    SceneObject* o = E().Find(path);
    ASSERT_NE(o, nullptr) << path;
    h->Tap(*o);
    h->Frames(1);
  };
  click("btnMenu");
  h->Seconds(0.3f);  // the menu slides in
  EXPECT_TRUE(game::RoomScene::bMoreOptionsMenu);
  click("btnSound");
  EXPECT_EQ(game::SoundManager::soundOn, 0);
  EXPECT_EQ(Room().BtnSoundIcon->sprite, Room().SoundOff);
  click("btnPause");
  EXPECT_EQ(game::MenuManager::activeMenu, "PopUpPause");
  h->Seconds(0.5f);
  click("PopUpPause/AnimationHolder/btnResume");
  EXPECT_EQ(game::MenuManager::activeMenu, "");
  // Resuming blocks every touch for a moment; a tap then is lost.
  click("btnHintsLeft");
  EXPECT_FALSE(Room().bHintActivated);
  h->Seconds(game::GameData::AnimationInactiveTime);
  click("btnHintsLeft");
  EXPECT_TRUE(Room().bHintActivated);
  EXPECT_EQ(game::GameData::HintsLeft, 0);
}

struct Screen {
  const char* name;
  int width, height;
};

TEST_F(RoomLayoutTest, HudStaysOnScreenAtEveryShape) {
  for (const Screen& s : {Screen{"4:3", 1024, 768}, Screen{"16:9", 1280, 720}, Screen{"21:9", 2520, 1080}}) {
    Load(1, s.width, s.height);
    // The slide-out menu shown, as after a press of the menu button.
    auto* menuAnim = Room().animMoreOptionsMenu.get();
    menuAnim->Play("Shown");
    menuAnim->Apply();
    std::vector<std::pair<std::string, Rect>> rects;
    SceneObject* hud = E().Find("HUD");
    ASSERT_NE(hud, nullptr);
    std::vector<SceneObject*> stack{hud};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      for (SceneObject* c : o->children()) stack.push_back(c);
      bool control = o->GetComponent<engine::Button>() || o->name.rfind("Tool0", 0) == 0 || o->name.rfind("txt", 0) == 0;
      if (!control || !o->ActiveInHierarchy() || o->name.find("Mask") != std::string::npos) continue;
      Rect r = ScreenRect(*o);
      rects.emplace_back(o->name, r);
      EXPECT_GE(r.x, -0.5f) << s.name << ": " << o->name;
      EXPECT_GE(r.y, -0.5f) << s.name << ": " << o->name;
      EXPECT_LE(r.x + r.w, s.width + 0.5f) << s.name << ": " << o->name;
      EXPECT_LE(r.y + r.h, s.height + 0.5f) << s.name << ": " << o->name;
    }
    EXPECT_GE(rects.size(), 15u) << s.name;
    // Controls do not overlap one another, however narrow the screen (texts lie on their panels).
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const Rect &a = rects[i].second, &b = rects[j].second;
        if (rects[i].first == "txtHintsLeft" || rects[j].first == "txtHintsLeft") continue;  // lies on the badge
        const bool apart = a.x + a.w <= b.x + 1 || b.x + b.w <= a.x + 1 || a.y + a.h <= b.y + 1 || b.y + b.h <= a.y + 1;
        EXPECT_TRUE(apart) << s.name << ": " << rects[i].first << " overlaps " << rects[j].first;
      }
    // Hidden, the menu's buttons are wholly off screen, where no touch reaches them.
    menuAnim->Play("Hidden");
    menuAnim->Apply();
    Rect home = ScreenRect(*E().Find("MoreOptionsMenu/btnHome"));
    EXPECT_GE(home.x, static_cast<float>(s.width)) << s.name;
  }
}

TEST_F(RoomLayoutTest, TutorialMarkersPointAtRoomOnesItems) {
  Load(1);
  game::Tutorial& t = Tut();
  game::ItemsData::Init(1);
  const game::RoomTable& table = game::ItemsData::ActiveRoom();
  auto entryStartingOn = [&](const std::string& anchor) -> const game::RoomTable::Entry* {
    for (const auto& e : table)
      for (const std::string& a : game::SplitList(e.value.START_POS_ANCHORS, false))
        if (a == anchor) return &e;
    return nullptr;
  };
  ASSERT_TRUE(t.F2Start && t.F3Start && t.F3End && t.F1End && t.F1Start && t.F4Start);
  // The change item: an anchor of room 1 whose only item is the item to swap.
  EXPECT_EQ(t.F2Start.get(), E().Find("ImageBG/Room1/A23"));
  const auto* change = entryStartingOn(t.F2Start->name);
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->value.ACTION, game::ItemActionType::changeSprite);
  EXPECT_EQ(game::SplitList(change->value.START_POS_ANCHORS, false).size(), 1u);
  // The move item: one start, no holder; F3End is its goal.
  EXPECT_EQ(t.F3Start->parent(), E().Find("ImageBG/Room1"));
  const auto* move = entryStartingOn(t.F3Start->name);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->value.ACTION, game::ItemActionType::move);
  EXPECT_EQ(game::SplitList(move->value.START_POS_ANCHORS, false).size(), 1u);
  EXPECT_TRUE(move->value.ITEM_HOLDER.empty());
  EXPECT_EQ(t.F3End.get(), E().Find("ImageBG/Room1/" + move->value.END_POS_ANCHOR));
  // The tool step: from slot 1 to a cobweb the duster cleans.
  EXPECT_NE(t.F1Start->Find("Tool01Mask"), nullptr);
  const auto* dust = entryStartingOn(t.F1End->name);
  ASSERT_NE(dust, nullptr);
  EXPECT_EQ(dust->value.TOOL, game::ToolType::duster);
  EXPECT_EQ(t.F1End->parent(), E().Find("ImageBG/Room1"));
  // The hint step points at the hint button.
  const Vec2 hint = h->ScreenPointOf(*E().Find("btnHintsLeft"));
  E().renderer().LayoutCanvases();
  const Vec2 marker = E().renderer().WorldToScreen().Apply(t.F4Start->transform().Position().xy());
  EXPECT_LT((hint - marker).Length(), 100.0f);
  // The pointer's parent is the overlay the room removes when no tutorial is due.
  EXPECT_EQ(t.animPointer->gameObject().parent()->name, "TutorialOverlay");
}

TEST_F(RoomLayoutTest, TutorialRunsOnTheLaidOutRoom) {
  Load(1, 1280, 720, /*tutorialDone=*/false);
  h->Frames(1);
  game::Tutorial& t = Tut();
  EXPECT_TRUE(game::Tutorial::bTutorial);
  EXPECT_TRUE(t.enabled());
  EXPECT_TRUE(t.animPointer->gameObject().ActiveInHierarchy());
  ASSERT_GT(t.F2Start->ChildCount(), 0);
  EXPECT_EQ(t.F2Start->Child(0)->name, "Blanket_A");
  ASSERT_EQ(t.F3Start->ChildCount(), 1);
  EXPECT_EQ(t.F3Start->Child(0)->name, "Candle");
  SceneObject* tool = E().Find("Tool01Mask")->Child(0);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->GetComponent<game::CleaningTool>()->toolType, game::ToolType::duster);
  EXPECT_FALSE(t.btnHints->interactable);
  // The demonstration carries the duster to the cobweb on F1End and hands over to the player.
  h->Seconds(3.3f);
  EXPECT_EQ(game::Tutorial::TutorialPhase, game::TutorialStep::WaitTool);
  EXPECT_FALSE(h->log->Contains("not found"));
}

TEST_F(RoomLayoutTest, NoTutorialRemovesTheOverlay) {
  Load(1, 1280, 720, /*tutorialDone=*/true);
  h->Frames(2);
  EXPECT_FALSE(game::Tutorial::bTutorial);
  EXPECT_EQ(E().Find("TutorialOverlay"), nullptr);
  EXPECT_TRUE(Room().btnHintsLeft->interactable);
}

// Every room sets up from its table without a missing template, anchor or scene object, and the
// dump shows the room as the player sees it.
TEST_F(RoomLayoutTest, EveryRoomSetsUpWithoutAMissingPiece) {
  for (int n = 1; n <= 8; ++n) {
    Load(n);
    h->Frames(1);
    for (const auto& line : h->log->lines)
      EXPECT_NE(line.level, engine::LogLevel::Error) << "room " << n << ": " << line.text;
    game::ItemsData::Init(n);
    EXPECT_EQ(game::GameData::TotalTasks, static_cast<int>(game::ItemsData::ActiveRoom().size())) << "room " << n;
    for (const char* slot : {"Tool01Mask", "Tool02Mask", "Tool03Mask"})
      EXPECT_EQ(E().Find(slot)->ChildCount(), 1) << "room " << n << ": " << slot;
    // Only this room's anchor sets are left.
    h->Frames(1);
    SceneObject* layer = E().Find("ImageBG");
    ASSERT_EQ(layer->ChildCount(), 2) << "room " << n;
    EXPECT_NE(layer->Find("Room" + std::to_string(n)), nullptr);
    EXPECT_EQ(E().Find("HelpImageBG"), nullptr) << "the hint layer is hidden after set-up";

    nlohmann::json dump = engine::StateDump::Collect(E());
    EXPECT_EQ(dump["RoomScene.txtAllTasks"], std::to_string(game::GameData::TotalTasks));
    EXPECT_EQ(dump["RoomScene.txtCompletedTasks"], "0");
    EXPECT_EQ(dump["openPopUps"], nlohmann::json::array());
    EXPECT_EQ(dump["RoomScene.menuWatchVideoName"], "");
  }
}

// The set-up clears every anchor tagged "ANCHOR" before it places the items. The layout tags each
// room's start and goal anchors, and nothing else, and builds nothing under them; what the set-up
// then puts on anchors (the items, and the hint copies on the hint layer's anchors) stays.
TEST_F(RoomLayoutTest, AnchorsAreTaggedAndBareUntilTheItemsGoOnThem) {
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE("room " + std::to_string(n));
    Load(n);
    size_t anchors = 0;
    for (int r = 1; r <= 8; ++r) {
      SceneObject* container = E().Find("ImageBG/Room" + std::to_string(r));
      ASSERT_NE(container, nullptr) << r;
      for (const auto& [name, pos] : scenes::RoomLayoutOf(r).anchors) {
        SceneObject* a = container->Find(name);
        ASSERT_NE(a, nullptr) << "Room" << r << "/" << name;
        EXPECT_EQ(a->tag, game::RoomScene::kAnchorTag) << "Room" << r << "/" << name;
        EXPECT_EQ(a->ChildCount(), 0) << "Room" << r << "/" << name;
      }
      anchors += scenes::RoomLayoutOf(r).anchors.size();
    }
    EXPECT_EQ(E().FindAllWithTag(game::RoomScene::kAnchorTag).size(), anchors);

    h->Frames(2);  // the set-up, and the end of its frame, when what it destroyed is gone
    game::ItemsData::Init(n);
    const game::RoomTable& table = game::ItemsData::ActiveRoom();
    ASSERT_GT(table.size(), 0u);
    const std::string room = "Room" + std::to_string(n);
    SceneObject* container = E().Find("ImageBG/" + room);
    ASSERT_NE(container, nullptr);
    size_t items = 0;
    for (SceneObject* a : E().FindAllWithTag(game::RoomScene::kAnchorTag)) {
      EXPECT_EQ(a->parent(), container) << a->name;
      for (SceneObject* c : a->children()) items += c->GetComponent<game::Item>() != nullptr;
    }
    EXPECT_EQ(items, table.size());
    size_t copies = 0;
    for (const auto& e : table) {
      const game::ItemData& d = e.value;
      using A = game::ItemActionType;
      copies += d.ACTION == A::rotate || d.ACTION == A::changeSprite ||
                ((d.ACTION == A::move || d.ACTION == A::moveAndChangeSprite) && !d.DESTROY_WITH_I_H);
    }
    EXPECT_GT(copies, 0u);
    EXPECT_GE(Room().HintSprites.size(), copies);  // a chandelier's copy adds its arm
    SceneObject* hints = Room().HintBg->gameObject().Find(room);  // the hint layer is hidden now
    ASSERT_NE(hints, nullptr);
    for (const auto& sr : Room().HintSprites) {
      ASSERT_TRUE(sr);
      const SceneObject* o = &sr->gameObject();
      while (o && o != hints) o = o->parent();
      EXPECT_EQ(o, hints) << sr->gameObject().name;
    }
  }
}

TEST_F(RoomLayoutTest, DumpAndTargetsFollowTheRoom) {
  Load(2);
  h->Seconds(2.1f);
  nlohmann::json dump = engine::StateDump::Collect(E());
  EXPECT_EQ(dump["GameTimer.txtTimeLeft"], game::GameTimer::ClockText(game::GameData::TimeLeft));
  EXPECT_EQ(dump["RoomScene.videoBonusHints"], 0);
  EXPECT_EQ(dump["RoomScene.bHintActivated"], false);
  EXPECT_TRUE(dump["hostCalls"].is_array());
  EXPECT_EQ(engine::StateDump::ResolveTarget(E(), "RoomScene.btnHintsLeft"), &Room().btnHintsLeft->gameObject());
  EXPECT_EQ(engine::StateDump::ResolveTarget(E(), "RoomScene.PopUpPause"), Room().PopUpPause.get());
  EXPECT_EQ(engine::StateDump::ResolveTarget(E(), "Tutorial.btnHints"), &Room().btnHintsLeft->gameObject());
  Room().btnPauseClick();
  h->Frames(1);
  dump = engine::StateDump::Collect(E());
  EXPECT_EQ(dump["openPopUps"], nlohmann::json::array({"PopUpPause"}));
  // Without a room every room value is left out.
  E().RegisterScene("Empty", [](engine::Engine&) {});
  E().LoadSceneNow("Empty");
  dump = engine::StateDump::Collect(E());
  for (const char* key : {"GameTimer.txtTimeLeft", "RoomScene.txtAllTasks", "openPopUps", "hostCalls", "RoomScene.videoBonusTime"})
    EXPECT_FALSE(dump.contains(key)) << key;
  EXPECT_EQ(engine::StateDump::ResolveTarget(E(), "RoomScene.btnHintsLeft"), nullptr);
}

// The layout's geometry works in play: every room (room 1 with its tutorial) is won through the
// input path by the autoplayer, which presses only where the press reaches what it aims at, without
// a refused drop or tap.
TEST_F(RoomLayoutTest, EveryRoomIsWonThroughInput) {
  constexpr double kLimitSeconds = 300;
  for (int n = 1; n <= 8; ++n) {
    h.reset();
    fresh = std::make_unique<Fresh>(n);
    h = std::make_unique<test::Harness>(static_cast<uint64_t>(n));
    engine::Prefs::SetInt(game::prefs_keys::kTutorial, n == 1 ? 0 : 1);
    scenes::RegisterRoomScene(E());
    SceneObject& kept = E().CreateObject("AutoPlayer");
    E().DontDestroyOnLoad(&kept);
    auto& player = kept.AddComponent<game::AutoPlayer>();
    E().LoadSceneNow("Room");
    const double end = E().time.time + kLimitSeconds;
    while (player.outcome == game::AutoPlayer::Outcome::playing && E().time.time < end) h->Frames(1);
    EXPECT_EQ(player.outcome, game::AutoPlayer::Outcome::won) << "room " << n;
    EXPECT_EQ(game::GameData::CompletedTasks, game::GameData::TotalTasks) << "room " << n;
    EXPECT_EQ(player.refusals, 0) << "room " << n;
    EXPECT_TRUE(player.givenUp.empty()) << "room " << n << ": gave up on " << player.givenUp.front();
    for (const auto& line : h->log->lines)
      EXPECT_NE(line.level, engine::LogLevel::Error) << "room " << n << ": " << line.text;
  }
}

}  // namespace

// A room whose content could not be read is not played: the player reads why, the clock never
// runs, and the home button (or the wait) goes back to the map; the run is marked as failed.
TEST_F(RoomLayoutTest, RoomThatCannotBeReadTellsThePlayerAndGoesBackToTheMap) {
  for (bool press : {true, false}) {
    SCOPED_TRACE(press ? "pressed" : "waited");
    Load(3);
    E().RegisterScene("Map", [](engine::Engine& e) { e.CreateObject("MapMarker"); });
    Room().contentProblem = "rooms/room3.json: (file): cannot be read";
    h->Frames(2);
    SceneObject* popUp = Canvas()->Find("PopUps/PopUpRoomError");
    ASSERT_NE(popUp, nullptr);
    EXPECT_TRUE(popUp->ActiveSelf());
    EXPECT_NE(Room().txtRoomError->text.find("Room 3 cannot be opened"), std::string::npos);
    EXPECT_TRUE(h->Logged("Room 3 cannot be played: rooms/room3.json: (file): cannot be read"));
    EXPECT_EQ(E().failure(), "Room 3 cannot be played: rooms/room3.json: (file): cannot be read");
    SceneObject* rooms = Room().LevelBg->gameObject().parent();
    EXPECT_FALSE(rooms->ActiveSelf());  // nothing of the room behind the message
    for (SceneObject* anchor : rooms->Find("Room3")->children()) EXPECT_EQ(anchor->ChildCount(), 0) << anchor->name;  // no item made
    const int timeLeft = game::GameData::TimeLeft;
    h->Seconds(1.5f);
    EXPECT_EQ(game::GameData::TimeLeft, timeLeft);
    if (press) h->Tap(*popUp->Find("AnimationHolder/btnHome"));
    h->Seconds(press ? 1.5f : 9);
    EXPECT_NE(E().Find("MapMarker"), nullptr);
  }
}
