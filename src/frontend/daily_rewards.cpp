// The daily-reward calendar: the day check against the stored last moment, the day cells, the coin
// count-up, and the moment stored whenever the player leaves.
#include "frontend/daily_rewards.h"

#include <charconv>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene/engine.h"
#include "state/prefs_keys.h"

namespace game {

namespace {
constexpr int kSixDayCountRaiseUpTo = 3;  // a stored count this low is raised by one
constexpr int kDefaultSixDayCount = 1;

int ToInt(const std::string& text) {
  int v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

std::string DayCell(int day) { return "Day" + std::to_string(day); }
}  // namespace

DailyRewards::Statics DailyRewards::statics;
const int DailyRewards::DailyRewardAmount[kDays + 1] = {0, 100, 200, 300, 400, 500, 1000};

const engine::CallTable<DailyRewards> DailyRewards::calls = {
    {"Collect", &DailyRewards::Collect},
    {"TakeReward", &DailyRewards::TakeReward},
    {"TakeSixthReward", &DailyRewards::TakeSixthReward},
    // Nothing calls it from code; an animation event of the day-6 panel may.
    {"HideAfterSixtDay", &DailyRewards::HideAfterSixtDay},
};

DailyRewards::Outcome DailyRewards::Compare(const engine::LocalDateTime& today, const engine::LocalDateTime& quit) {
  // Whole calendar days between the two dates: month ends, leap days and skipped months or years
  // all count as the gaps they are.
  long long days = engine::DaysFromCivil(today.year, today.month, today.day) -
                   engine::DaysFromCivil(quit.year, quit.month, quit.day);
  if (days == 1) return Outcome::NextDay;
  if (days > 1) return Outcome::Restart;
  return Outcome::Nothing;  // the same day, or a stored moment later than now (the clock went back)
}

int DailyRewards::NewDay(int day, Outcome outcome) {
  if (outcome == Outcome::NextDay && day >= 0 && day < kDays) return day + 1;
  return 1;
}

void DailyRewards::PlayOn(engine::SceneObject* object, const char* state) {
  if (auto* animator = object ? object->GetComponent<engine::Animator>() : nullptr) animator->Play(state);
}

void DailyRewards::Start() {
  engine::SceneObject* textObject = engine().Find(kMoneyTextPath);
  moneyText = textObject ? textObject->GetComponent<engine::Text>() : nullptr;
  if (!moneyText) {
    engine::Log::Error(std::string("DailyRewards: there is no coin text at ") + kMoneyTextPath);
    return;
  }
  moneyText->text = "0";
  engine::LocalDateTime now = engine::DeviceClock::LocalNow();
  enterDay = std::to_string(now.day);
  enterMonth = std::to_string(now.month);
  enterYear = std::to_string(now.year);

  sixDayCount = kDefaultSixDayCount;
  if (engine::Prefs::HasKey(prefs_keys::kSixDayCount)) {
    sixDayCount = engine::Prefs::GetInt(prefs_keys::kSixDayCount);
    if (sixDayCount <= kSixDayCountRaiseUpTo) sixDayCount += 1;
  }

  LevelReward = engine::Prefs::HasKey(prefs_keys::kLevelReward) ? engine::Prefs::GetInt(prefs_keys::kLevelReward) : 0;

  if (!engine::Prefs::HasKey(prefs_keys::kVremeQuit)) {
    LevelReward = 0;
    engine::Prefs::SetInt(prefs_keys::kLevelReward, LevelReward);
    engine::Prefs::Save();
    return;
  }
  std::string stored = engine::Prefs::GetString(prefs_keys::kVremeQuit);
  if (!engine::ParseDateTime(stored, &quitTime)) {
    engine::Log::Error("DailyRewards: the stored time \"" + stored + "\" cannot be read");
    return;
  }
  quitDay = std::to_string(quitTime.day);
  quitMonth = std::to_string(quitTime.month);
  quitYear = std::to_string(quitTime.year);

  engine::LocalDateTime today{ToInt(enterYear), ToInt(enterMonth), ToInt(enterDay)};
  engine::LocalDateTime quit{ToInt(quitYear), ToInt(quitMonth), ToInt(quitDay)};
  Outcome outcome = Compare(today, quit);
  if (outcome == Outcome::Nothing) return;

  // Everything the new day shows must be there before anything is stored.
  int day = NewDay(LevelReward, outcome);
  engine::SceneObject* panel = engine().Find(kPanelName);
  engine::SceneObject* cell = engine().Find(DayCell(day));
  engine::SceneObject* cellImage = engine().Find(DayCell(day) + "/Image");
  auto* image = cellImage ? cellImage->GetComponent<engine::Image>() : nullptr;
  if (!panel || !panel->GetComponent<engine::Animator>() || !cell || !cell->GetComponent<engine::Animator>() || !image) {
    engine::Log::Error("DailyRewards: the panel \"DailyReward\" or its cell " + DayCell(day) +
                       " (with an animator and an image at " + DayCell(day) + "/Image) is missing");
    return;
  }
  LevelReward = day;
  PlayOn(panel, kArrivalState);
  image->color = engine::Color::White();
  PlayOn(cell, kDayState);
  // The day reached and the moment it was reached are saved together: a game killed before the
  // player leaves (which stores the moment again) finds today already counted on its next start.
  engine::Prefs::SetInt(prefs_keys::kLevelReward, LevelReward);
  engine::Prefs::SetString(prefs_keys::kVremeQuit, engine::FormatDateTime(now));
  engine::Prefs::Save();
}

void DailyRewards::StoreQuitTime() {
  engine::Prefs::SetString(prefs_keys::kVremeQuit, engine::FormatDateTime(engine::DeviceClock::LocalNow()));
  engine::Prefs::Save();
}

void DailyRewards::OnApplicationPause(bool paused) {
  if (paused) StoreQuitTime();
}

void DailyRewards::OnApplicationQuit() { StoreQuitTime(); }

void DailyRewards::Collect() {
  if (LevelReward != kDays) {
    TakeReward();
    return;
  }
  // The sixth day's coins are not counted up; but a panel that stayed would cover the home screen
  // (and its play button) for the rest of the day, so it shows the day's coins and leaves as the
  // other days' panels do.
  if (!rewardCompleted) StartRoutine("sixthDayCollected", SixthDayCollected());
  TakeSixthReward();
}

engine::Routine DailyRewards::SixthDayCollected() {
  if (moneyText) moneyText->text = std::to_string(ToInt(moneyText->text) + DailyRewardAmount[kDays]);
  StoreQuitTime();
  co_await engine::Seconds(kDepartDelay);
  HideAfterSixtDay();
}

void DailyRewards::TakeReward() {
  if (rewardCompleted) return;
  if (LevelReward != kDays) {
    if (LevelReward >= 0 && LevelReward < kDays) StartRoutine("moneyCounter", moneyCounter(DailyRewardAmount[LevelReward]));
    else engine::Log::Error("DailyRewards: there is no reward for day " + std::to_string(LevelReward));
  }
  rewardCompleted = true;
}

void DailyRewards::TakeSixthReward() {
  if (!rewardCompleted) rewardCompleted = true;
}

engine::Routine DailyRewards::moneyCounter(int kolicina) {
  int current = moneyText ? ToInt(moneyText->text) : 0;
  const int target = current + kolicina;
  const int step = kolicina / kCountSteps;
  while (current != target) {
    // An amount that is not a multiple of ten would step past the target: the count ends on it.
    bool passes = step == 0 || (step > 0 ? current + step > target : current + step < target);
    current = passes ? target : current + step;
    if (moneyText) moneyText->text = std::to_string(current);
    co_await engine::Seconds(kCountStepSeconds);
  }
  StoreQuitTime();
  co_await engine::Seconds(kDepartDelay);
  PlayOn(engine().Find(kPanelName), kDepartingState);
}

void DailyRewards::HideAfterSixtDay() { PlayOn(engine().Find(kPanelName), kDepartingState); }

}  // namespace game
