// The room controller's hints: the solved room shown for a moment (a hint used, or one earned by a
// video), the hint badge, and the videos for a hint or for more time and what comes of them.
#include "room/room_scene.h"

#include <string>

#include "ads/my_ad_controller.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "room/messages.h"
#include "room/tutorial.h"
#include "state/game_data.h"

namespace game {

using engine::Ref;
using engine::SceneObject;

namespace {

// Gives null for an unset button as well as for one without an Image, so callers test the result
// before they set a sprite.
engine::Image* ImageOf(const Ref<engine::Button>& button) {
  return button ? button->gameObject().GetComponent<engine::Image>() : nullptr;
}

}  // namespace

// ---- hints ----

void RoomScene::ShowHint() {
  // With too little time left the press does nothing, not even a click. AddHintCallback runs into
  // the same check, so its extra hint then stays in the count for later.
  if (GameData::TimeLeft < kMinHintSeconds) return;
  PlayClick();
  if (GameData::HintsLeft > 0 && !bHintActivated) {
    if (!Tutorial::bTutorial) {
      // A hint pressed during the tutorial is not charged. Outside it the count drops first, so
      // the badge below shows what remains: from 2 it shows 1, from 1 it takes the empty branch.
      GameData::HintsLeft -= 1;
    } else if (GameData::TutorialShown == 0 && Tutorial::TutorialPhase == TutorialStep::WaitHint) {
      Tutorial::TutorialPhase = TutorialStep::HintPressed;
    }
    if (GameData::HintsLeft != 0) {
      if (txtHintsLeft) txtHintsLeft->text = std::to_string(GameData::HintsLeft);
      SetHintBadge(GameData::HintsLeft);
    } else {
      if (engine::Image* image = ImageOf(btnHintsLeft); image && !hintsLeft.empty()) image->sprite = hintsLeft[0];
      if (imgHintsLeft) imgHintsLeft->SetEnabled(false);
    }
    // A FadeOutHint still waiting from an earlier hint would hide the new one partway through, so
    // both routines are stopped before the sequence starts again.
    StopRoutine("FadeInHint");
    StopRoutine("FadeOutHint");
    bHintActivated = true;
    StartRoutine("FadeInHint", FadeInHint());
  } else if (GameData::HintsLeft == 0 && !bHintActivated && videoBonusHints < GameData::VideoHints) {
    // The name records what the video is for; FinishWatchingVideo and FinishWatchingVideoError
    // choose their branch by it. Nothing is shown or counted until one of them is called.
    menuWatchVideoName = kVideoForHint;
    GameData::bWatchVideoStart = true;
    if (myAdController::_AdController) myAdController::_AdController->GetTips();
    else engine::Log::Warning("No host bridge: the hint video request is dropped");
    engine::Log::Info("看视频获得提示");
  }
}

// The added hint is normally spent at once by ShowHint: from 0 the count goes to 1 and back to 0.
// If a hint is already on screen, it is kept instead.
void RoomScene::AddHintCallback() {
  GameData::HintsLeft += 1;
  ShowHint();
}

// Shows the hint picture at once, without a gradual fade, and hands over to FadeOutHint. The touch
// block set here lasts until that routine lifts it.
engine::Routine RoomScene::FadeInHint() {
  BlockTouches();
  if (HintBg) HintBg->gameObject().SetActive(true);
  SetHintSpritesAlpha(1);
  if (HintBg) HintBg->alpha = 1;
  co_await engine::Seconds(kHintSwitchSeconds);
  StartRoutine("FadeOutHint", FadeOutHint());
}

// Only the end of this routine clears bHintActivated and lifts the touch block. Code that stops it
// midway must start FadeInHint again, or the hint button and touches stay shut.
engine::Routine RoomScene::FadeOutHint() {
  co_await engine::Seconds(kHintShowSeconds);
  if (Tutorial::TutorialPhase == TutorialStep::HintPressed) co_await engine::Seconds(kTutorialHintExtra);
  if (bVideoBonusHintActivated) {
    co_await engine::Seconds(kVideoHintExtra);
    // Cleared once used, so the next ordinary hint gets no extra time.
    bVideoBonusHintActivated = false;
  }
  SetHintSpritesAlpha(0);
  if (HintBg) HintBg->alpha = 0;
  co_await engine::Seconds(kHintSwitchSeconds);
  co_await engine::Seconds(kHintCloseSeconds);
  if (HintBg) HintBg->gameObject().SetActive(false);
  bHintActivated = false;
  if (BlockAll) BlockAll->blocksRaycasts = false;
  // HintPressed is set by ShowHint, so the tutorial ends only after its hint has been shown and
  // hidden again.
  if (Tutorial::TutorialPhase == TutorialStep::HintPressed) {
    Tutorial::bTutorial = false;
    GameData::TuturialOver();
    Tutorial::TutorialPhase = TutorialStep::Over;
  }
}

void RoomScene::FinishWatchingVideo() {
  engine::Log::Info("GOTOV VIDEO");
  if (menuWatchVideoName == kVideoForHint) {
    // Counts videos watched for hints. With a limit of 3, the third one turns the button off,
    // though its own hint is still shown below.
    videoBonusHints += 1;
    if (videoBonusHints >= GameData::VideoHints && btnHintsLeft) {
      btnHintsLeft->interactable = false;
      if (engine::Image* image = ImageOf(btnHintsLeft)) image->sprite = imgHintsLeftOff;
    }
    StartRoutine(DelayPause());
    engine::Log::Info("VIDEO");
    StopRoutine("FadeInHint");
    StopRoutine("FadeOutHint");
    bHintActivated = true;
    bVideoBonusHintActivated = true;
    // Started directly rather than through ShowHint, so a hint earned by a video neither changes
    // HintsLeft nor depends on the time left.
    StartRoutine("FadeInHint", FadeInHint());
  } else if (menuWatchVideoName == kVideoForTime) {
    StartRoutine(DelayPause());
    // The bonus replaces the remaining time rather than adding to it. bOutOfTime must be cleared
    // too, since AwaitsMove stays false while it is set.
    GameData::TimeLeft = GameData::VideoBonusTime;
    GameData::bOutOfTime = false;
    ClosePopUp(PopUpWatchVideoForTime, "PopUpWatchVideoForTime");
  }
  menuWatchVideoName.clear();
}

// For a hint the name is cleared here; for time it is kept, because btnClosePopUpVideoNotAvailable
// reads it later to lead on to the failed level.
void RoomScene::FinishWatchingVideoError() {
  bPause = true;
  engine::Log::Info("ERROR " + menuWatchVideoName);
  if (menuWatchVideoName == kVideoForHint) {
    ShowVideoNotAvailable();
    menuWatchVideoName.clear();
    StartRoutine("CloseHintError", CloseHintError());
  } else if (menuWatchVideoName == kVideoForTime) {
    ClosePopUp(PopUpWatchVideoForTime, "PopUpWatchVideoForTime");
    StartRoutine("TimeVideoError", TimeVideoError());
  }
}

engine::Routine RoomScene::TimeVideoError() {
  co_await engine::Seconds(kNoThanksDelay);
  ShowVideoNotAvailable();
}

// Closes the message by itself after a failed hint video and lets the level run on. The time
// branch does not start it, so there the message waits for its button.
engine::Routine RoomScene::CloseHintError() {
  co_await engine::Seconds(kHintErrorSeconds);
  StartRoutine(DelayPause());
  ClosePopUp(PopUpVideoNotAvailable, "PopUpVideoNotAvailable");
}

void RoomScene::btnClosePopUpVideoNotAvailable() {
  // Without this the routine would later close the pop-up a second time and lift a pause that may
  // by then belong to something else.
  StopRoutine("CloseHintError");
  PlayClick();
  const bool forTime = menuWatchVideoName == kVideoForTime;
  // The failed video for time leads on to the failed level, which stays paused.
  if (!forTime) StartRoutine(DelayPause());
  ClosePopUp(PopUpVideoNotAvailable, "PopUpVideoNotAvailable");
  if (forTime) {
    StartRoutine("TimeNoThanks", TimeNoThanks());
    menuWatchVideoName.clear();
  }
}

// ---- video for time ----

void RoomScene::btnWatchVideoTime() {
  PlayClick();
  menuWatchVideoName = kVideoForTime;
  GameData::bWatchVideoStart = true;
  // The ad manager shows the video when one is ready and answers with FinishWatchingVideo, or
  // with FinishWatchingVideoError when none is.
  SceneObject* ads = engine().Find(kAdsManagerName);
  // A zero result is treated like a missing manager. Running the error path directly still brings
  // the player to the message and then to the failed level, instead of waiting for an answer.
  if (!ads || ads->SendMessage("IsVideoRewardAvailable") == 0) {
    engine::Log::Warning("No ad manager to play a video for time");
    FinishWatchingVideoError();
  }
}

}  // namespace game
