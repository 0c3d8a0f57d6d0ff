// The daily-reward calendar against a fixed device clock: the day check, the coin count-up, the
// sixth day, the stored moment of leaving, and the date-time text it is stored as.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/anim/animator.h"
#include "engine/core/device_clock.h"
#include "engine/ui/ui.h"
#include "frontend/daily_rewards.h"
#include "state/prefs_keys.h"
#include "support/harness.h"

using namespace engine;
using game::DailyRewards;
namespace keys = game::prefs_keys;

namespace {

// Each cell's picture starts in this grey, so a cell that is still grey was left alone and a white
// one was lit by the component.
constexpr Color kDimCell{0.5f, 0.5f, 0.5f, 1};

// The idle state is the default and the played ones are only entered on request, so reading back
// the idle name means nothing was played.
AnimatorControllerPtr Controller(const char* idle, std::vector<const char*> played) {
  auto c = std::make_shared<AnimatorController>();
  c->defaultState = idle;
  c->states.push_back(AnimState{idle, 1, true, {}, {}, ""});
  for (const char* s : played) c->states.push_back(AnimState{s, 1, false, {}, {}, ""});
  return c;
}

// Cases that turn on the date alone leave the time out and get noon.
LocalDateTime At(int y, int m, int d, int hh = 12, int mm = 0, int ss = 0) { return {y, m, d, hh, mm, ss}; }

// A test calls Boot once for each run of the app. The harness owns the scene, so panel and rewards
// are valid only until the next Boot, while the clock is kept across runs.
struct RewardsFixture : ::testing::Test {
  std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>();
  std::unique_ptr<test::Harness> h;
  SceneObject* panel = nullptr;
  DailyRewards* rewards = nullptr;

  void SetUp() override { DeviceClock::Use(clock); }
  void TearDown() override {
    // The harness goes down while the fixed clock is still in use, so a clock read during teardown
    // gets the test's time.
    h.reset();
    DeviceClock::Use(nullptr);
  }

  // A fresh run of the app at `now`, with what the last run left in the store, up to the first frame.
  void Boot(LocalDateTime now, std::optional<std::string> quitText, std::optional<int> level, int missingCell = 0) {
    // Assigning alone would build the new harness before destroying the old one, and two engines
    // would be alive at once.
    h.reset();
    h = std::make_unique<test::Harness>();
    // The static outlives the harness. As -7 is outside the 0 to 6 that the tests expect, a check
    // fails if the component does not set it.
    DailyRewards::LevelReward = -7;  // whatever an earlier scene left
    clock->Set(now);
    // An absent value leaves its key out of the store, which is how a first run looks. Both keys
    // are written before the component exists, so its first frame finds them.
    if (quitText) h->prefs->SetString(keys::kVremeQuit, *quitText);
    if (level) h->prefs->SetInt(keys::kLevelReward, *level);
    Engine& e = h->engine();
    SceneObject& canvas = e.CreateUIObject("Canvas");
    canvas.AddComponent<Canvas>();
    panel = &e.CreateUIObject("DailyReward", &canvas);
    panel->AddComponent<Animator>().controller = Controller("Hidden", {DailyRewards::kArrivalState, DailyRewards::kDepartingState});
    // The inner call makes the holder and the outer one hangs Body in it. These names must match
    // the path in Cell and the component's own kMoneyTextPath.
    SceneObject& body = e.CreateUIObject("Body", &e.CreateUIObject("AnimationHolder", panel));
    SceneObject& coins = e.CreateUIObject("AnimationHolder", &e.CreateUIObject("CoinsHolder", &body));
    // No test expects 888, so a "0" after the first frame shows that the component wrote the text
    // itself.
    e.CreateUIObject("Text", &coins).AddComponent<Text>().text = "888";
    for (int d = 1; d <= DailyRewards::kDays; ++d) {
      // Days count from 1, so the default missingCell of 0 skips none.
      if (d == missingCell) continue;
      SceneObject& cell = e.CreateUIObject("Day" + std::to_string(d), &body);
      cell.AddComponent<Animator>().controller = Controller("Idle", {DailyRewards::kDayState});
      e.CreateUIObject("Image", &cell).AddComponent<Image>().color = kDimCell;
    }
    // Added last, so the cells, the coin text and the animators are in place when the component
    // starts.
    rewards = &panel->AddComponent<DailyRewards>();
    h->Frames(1);
  }

  std::string PanelState() const { return panel->GetComponent<Animator>()->CurrentStateName(); }
  SceneObject* Cell(int d) const { return panel->Find("AnimationHolder/Body/Day" + std::to_string(d)); }
  std::string Coins() const { return h->engine().Find(DailyRewards::kMoneyTextPath)->GetComponent<Text>()->text; }
  // An empty result means the key is missing, which a plain number could not tell from a stored 0.
  std::optional<int> StoredLevel() const {
    if (!h->prefs->HasKey(keys::kLevelReward)) return std::nullopt;
    return h->prefs->GetInt(keys::kLevelReward);
  }
  std::string StoredQuit() const { return h->prefs->GetString(keys::kVremeQuit); }
};

}  // namespace

TEST_F(RewardsFixture, FirstRunShowsNothingAndStoresDayZero) {
  // A level without a stored time counts as a first run: the stored 4 is replaced by 0 and the
  // panel stays hidden.
  Boot(At(2026, 3, 10), std::nullopt, 4);
  EXPECT_EQ(DailyRewards::LevelReward, 0);
  EXPECT_EQ(StoredLevel(), 0);
  EXPECT_EQ(PanelState(), "Hidden");
  EXPECT_EQ(Coins(), "0");
}

// The calendar date decides, not the hours passed. One day on gives the next day, with 1 after 6;
// a longer gap restarts at 1; the same day or a stored time in the future changes nothing.
TEST_F(RewardsFixture, CalendarDayDecidesNextDayRestartOrNothing) {
  struct Case {
    const char* what;
    LocalDateTime quit, today;
    int stored;
    int day;  // 0: nothing happens
  };
  // The first case is two seconds long yet crosses midnight, so 3 becomes 4. From 28 February to 1
  // March is one day in 2026 but two in 2028, so the same dates give 4 and then 1.
  const Case cases[] = {
      {"yesterday", At(2026, 3, 9, 23, 59, 59), At(2026, 3, 10, 0, 0, 1), 3, 4},
      {"yesterday after day six wraps", At(2026, 3, 9), At(2026, 3, 10), 6, 1},
      {"yesterday after the first run", At(2026, 3, 9), At(2026, 3, 10), 0, 1},
      {"two days ago", At(2026, 3, 8), At(2026, 3, 10), 3, 1},
      {"earlier today", At(2026, 3, 10, 8), At(2026, 3, 10, 20), 3, 0},
      {"31 January to 1 February", At(2026, 1, 31), At(2026, 2, 1), 3, 4},
      {"30 April to 1 May", At(2026, 4, 30), At(2026, 5, 1), 3, 4},
      {"28 February to 1 March", At(2026, 2, 28), At(2026, 3, 1), 3, 4},
      {"29 April to 1 May", At(2026, 4, 29), At(2026, 5, 1), 3, 1},
      {"31 December to 1 January", At(2025, 12, 31), At(2026, 1, 1), 3, 4},
      // Gaps that only look like month ends.
      {"28 February to 1 March of a leap year", At(2028, 2, 28), At(2028, 3, 1), 3, 1},
      {"29 February to 1 March", At(2028, 2, 29), At(2028, 3, 1), 3, 4},
      {"31 January to 1 March", At(2026, 1, 31), At(2026, 3, 1), 3, 1},
      {"31 December to 1 January a year later", At(2024, 12, 31), At(2026, 1, 1), 3, 1},
      // The clock was put back.
      {"stored tomorrow", At(2026, 3, 11), At(2026, 3, 10), 3, 0},
      {"stored next year", At(2027, 3, 9), At(2026, 3, 10), 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The quit time goes in as text, as the game stores it, so each case also relies on that text
    // reading back correctly.
    Boot(c.today, FormatDateTime(c.quit), c.stored);
    if (c.day == 0) {
      // The stored level is still loaded into the static, replacing Boot's -7, even when the
      // calendar does not move.
      EXPECT_EQ(DailyRewards::LevelReward, c.stored);
      EXPECT_EQ(StoredLevel(), c.stored);
      EXPECT_EQ(PanelState(), "Hidden");
      for (int d = 1; d <= DailyRewards::kDays; ++d) EXPECT_EQ(Cell(d)->GetComponent<Animator>()->CurrentStateName(), "Idle");
      continue;
    }
    EXPECT_EQ(DailyRewards::LevelReward, c.day);
    EXPECT_EQ(StoredLevel(), c.day);
    EXPECT_EQ(PanelState(), DailyRewards::kArrivalState);
    for (int d = 1; d <= DailyRewards::kDays; ++d) {
      // Only the new day's cell plays and turns white; the cells of earlier days stay idle and
      // grey.
      bool today = d == c.day;
      EXPECT_EQ(Cell(d)->GetComponent<Animator>()->CurrentStateName(), today ? DailyRewards::kDayState : "Idle") << d;
      EXPECT_EQ(Cell(d)->Find("Image")->GetComponent<Image>()->color, today ? Color::White() : kDimCell) << d;
    }
  }
}

TEST_F(RewardsFixture, ContentErrorsStopTheCheckWithoutStoring) {
  // Unreadable text is not treated as a missing one: a first run would have reset the level to 0,
  // but here the 3 stays.
  Boot(At(2026, 3, 10), "not a date", 3);
  EXPECT_TRUE(h->Logged("DailyRewards: the stored time \"not a date\" cannot be read"));
  EXPECT_EQ(StoredLevel(), 3);
  EXPECT_EQ(PanelState(), "Hidden");

  // Yesterday with level 3 leads to day 4, the very cell left out, so the component has to miss it
  // before it stores or shows anything.
  Boot(At(2026, 3, 10), FormatDateTime(At(2026, 3, 9)), 3, /*missingCell=*/4);
  EXPECT_EQ(StoredLevel(), 3);
  EXPECT_EQ(DailyRewards::LevelReward, 3);
  EXPECT_EQ(PanelState(), "Hidden");
  bool reported = false;
  // The search asks only for an error that names the cell, so the wording of the message may
  // change.
  for (const LogLine& l : h->log->lines) reported |= l.level == LogLevel::Error && l.text.find("Day4") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(RewardsFixture, CollectCountsTheCoinsUpThenThePanelLeaves) {
  Boot(At(2026, 3, 10, 9), FormatDateTime(At(2026, 3, 9)), 1);
  ASSERT_EQ(DailyRewards::LevelReward, 2);
  Engine& e = h->engine();
  std::string before = StoredQuit();
  // Moving the clock on by 42 seconds makes the time stored after Collect differ from whatever
  // Boot left, so the loop below can spot the write.
  clock->Set(At(2026, 3, 10, 9, 0, 42));

  rewards->Collect();
  EXPECT_TRUE(rewards->rewardCompleted);
  // Seeded before a frame runs, because Collect itself already shows the first step, 20.
  std::vector<std::pair<double, std::string>> shown{{e.time.time, Coins()}};
  // A moment that never comes stays at -1 and fails the lower bounds further down.
  double stored = -1, departed = -1;
  // Ten waits of 0.07 s and the 0.2 s before leaving make 0.9 s, plus up to a frame for each wait;
  // 90 frames are about 1.5 s.
  for (int i = 0; i < 90; ++i) {
    h->Frames(1);
    if (Coins() != shown.back().second) shown.emplace_back(e.time.time, Coins());
    if (stored < 0 && StoredQuit() != before) stored = e.time.time;
    if (departed < 0 && PanelState() == DailyRewards::kDepartingState) departed = e.time.time;
  }
  // A wait ends on the first frame at or past its time, so it may run up to one frame long; the
  // small extra absorbs rounding.
  const double frame = test::Harness::kDt + 1e-6;
  ASSERT_EQ(shown.size(), 10u);
  for (size_t i = 0; i < shown.size(); ++i) {
    // Day two pays 200 in ten steps of 20, so index 0 shows 20 and index 9 shows 200.
    EXPECT_EQ(shown[i].second, std::to_string(20 * (i + 1)));
    if (i > 0) {
      EXPECT_GE(shown[i].first - shown[i - 1].first, 0.07 - 1e-6) << i;
      EXPECT_LE(shown[i].first - shown[i - 1].first, 0.07 + frame) << i;
    }
  }
  // The moment is stored after the last step's wait, and the panel leaves 0.2 s later.
  EXPECT_EQ(StoredQuit(), FormatDateTime(At(2026, 3, 10, 9, 0, 42)));
  EXPECT_GE(stored - shown.back().first, 0.07 - 1e-6);
  EXPECT_LE(stored - shown.back().first, 0.07 + frame);
  EXPECT_GE(departed - stored, 0.2 - 1e-6);
  EXPECT_LE(departed - stored, 0.2 + frame);

  rewards->Collect();  // taken already
  EXPECT_FALSE(rewards->IsRoutineRunning("moneyCounter"));
  // Half a second is long enough for a restarted count to have changed the text.
  h->Frames(30);
  EXPECT_EQ(Coins(), "200");
}

TEST_F(RewardsFixture, SixthDayShowsItsCoinsAtOnceAndThePanelLeaves) {
  Boot(At(2026, 3, 10), FormatDateTime(At(2026, 3, 9)), 5);
  ASSERT_EQ(DailyRewards::LevelReward, 6);
  clock->Set(At(2026, 3, 10, 12, 0, 9));
  rewards->Collect();
  EXPECT_TRUE(rewards->rewardCompleted);
  EXPECT_EQ(Coins(), "1000");  // no count-up
  // No frame has run since Collect, so the sixth day stores its moment at once instead of after a
  // count.
  EXPECT_EQ(StoredQuit(), FormatDateTime(At(2026, 3, 10, 12, 0, 9)));
  // The two waits bracket the 0.2 s delay: at 0.18 s the panel is still in its arrival state, at
  // 0.23 s it is departing.
  h->Seconds(0.2f - 0.02f);
  EXPECT_EQ(PanelState(), DailyRewards::kArrivalState);
  h->Seconds(0.05f);
  EXPECT_EQ(PanelState(), DailyRewards::kDepartingState);
  rewards->Collect();  // taken already
  h->Seconds(1);
  EXPECT_EQ(Coins(), "1000");
  EXPECT_EQ(DailyRewards::LevelReward, 6);
  EXPECT_EQ(StoredLevel(), 6);
}

TEST_F(RewardsFixture, AmountsThatAreNotTensEndOnTheTarget) {
  Boot(At(2026, 3, 10), std::nullopt, std::nullopt);
  // 25 does not divide into ten equal whole steps, 5 is less than one coin a step, and -30 has to
  // count downwards.
  for (int amount : {25, 5, -30}) {
    SCOPED_TRACE(amount);
    // Reset so that the result of the previous amount cannot be mistaken for this one's.
    h->engine().Find(DailyRewards::kMoneyTextPath)->GetComponent<Text>()->text = "0";
    rewards->StartRoutine("moneyCounter", rewards->moneyCounter(amount));
    h->Seconds(2);
    EXPECT_FALSE(rewards->IsRoutineRunning("moneyCounter"));
    EXPECT_EQ(Coins(), std::to_string(amount));
  }
}

TEST_F(RewardsFixture, LeavingStoresTheMomentThatTheNextRunReads) {
  Boot(At(2026, 3, 9, 7), std::nullopt, std::nullopt);
  h->engine().SendApplicationPause(true);
  EXPECT_EQ(StoredQuit(), FormatDateTime(At(2026, 3, 9, 7)));
  // The clock has not moved, so a second write would leave the same text; deleting the key makes
  // such a write visible.
  h->prefs->DeleteKey(keys::kVremeQuit);
  h->engine().SendApplicationPause(false);  // coming back stores nothing
  EXPECT_FALSE(h->prefs->HasKey(keys::kVremeQuit));

  clock->Set(At(2026, 3, 9, 22, 30, 5));
  // Quitting is the other way to leave. The clock has moved since the pause, so the stored text
  // must be new.
  h->engine().Shutdown();
  std::string left = StoredQuit();
  LocalDateTime back;
  ASSERT_TRUE(ParseDateTime(left, &back));
  EXPECT_EQ(back, At(2026, 3, 9, 22, 30, 5));

  // The next morning the calendar moves on from what the quit stored.
  ASSERT_EQ(StoredLevel(), 0);
  Boot(At(2026, 3, 10, 8), left, 0);
  EXPECT_EQ(DailyRewards::LevelReward, 1);
  EXPECT_EQ(PanelState(), DailyRewards::kArrivalState);
}

// The game killed while the panel is up (no pause, no quit, no collect), then started again and
// again the same day: the calendar moved on once, not once per start.
TEST_F(RewardsFixture, AKillAfterTheNewDayDoesNotAdvanceTheCalendarAgain) {
  Boot(At(2026, 3, 10, 9), FormatDateTime(At(2026, 3, 9, 20)), 2);
  ASSERT_EQ(StoredLevel(), 3);
  for (int restart = 1; restart <= 3; ++restart) {
    SCOPED_TRACE(restart);
    // Both values are copied out first, because Boot destroys the harness they are read from.
    const std::string quit = StoredQuit();
    const int level = *StoredLevel();
    // Restarts come at 9:01, 9:02 and 9:03. Had the new day left yesterday's time in the store,
    // the level would climb to 4, 5 and 6.
    Boot(At(2026, 3, 10, 9, restart), quit, level);
    EXPECT_EQ(DailyRewards::LevelReward, 3);
    EXPECT_EQ(StoredLevel(), 3);
    EXPECT_EQ(PanelState(), "Hidden");
  }
  // The next day moves on by one from there.
  const std::string quit = StoredQuit();
  Boot(At(2026, 3, 11, 9), quit, *StoredLevel());
  EXPECT_EQ(StoredLevel(), 4);
  EXPECT_EQ(PanelState(), DailyRewards::kArrivalState);
}

TEST(DateTimeText, CultureFormRoundTripsAndRejectsOtherText) {
  const LocalDateTime samples[] = {At(2026, 2, 3, 21, 5, 7), At(2028, 2, 29, 0, 0, 0), At(1999, 12, 31, 23, 59, 59),
                                   At(2026, 10, 14, 9, 30, 0)};
  // A one-digit day is padded with a space, not a zero, hence the two blanks before the 3.
  EXPECT_EQ(FormatDateTime(samples[0], std::locale::classic()), "Tue Feb  3 21:05:07 2026");
  for (const std::locale& locale : {std::locale::classic(), DateTimeLocale()}) {
    SCOPED_TRACE(locale.name());
    for (const LocalDateTime& t : samples) {
      std::string text = FormatDateTime(t, locale);
      LocalDateTime back;
      EXPECT_TRUE(ParseDateTime(text, &back, locale)) << text;
      EXPECT_EQ(back, t) << text;
    }
  }
  LocalDateTime untouched = At(2000, 1, 1);
  // These include a well-formed date that does not exist, a valid one with text after it, and a
  // time without a date.
  for (const char* bad : {"", "not a date", "Tue Feb 30 21:05:07 2026", "Tue Feb  3 21:05:07 2026 and more", "21:05:07"}) {
    // A failed parse must leave the caller's value alone, so the output starts from a known date
    // and is compared with it afterwards.
    LocalDateTime out = untouched;
    EXPECT_FALSE(ParseDateTime(bad, &out)) << bad;
    EXPECT_EQ(out, untouched) << bad;
  }
}
