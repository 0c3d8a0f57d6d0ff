// The Java host over JNI, against real Java host activities in a VM inside the test process
// (run with -Xcheck:jni). A process can hold one VM, so every test shares the one started first.
#if TR_HAVE_JNI
#include <gtest/gtest.h>
#include <jni.h>
#include <jvmti.h>

#include <cstddef>
#include <memory>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "ads/my_ad_controller.h"
#include "platform/jni/jni_host.h"
#include "room/game_timer.h"
#include "room/room_scene.h"
#include "state/game_data.h"
#include "support/harness.h"
#include "support/fresh_statics.h"
#include "support/scene_parts.h"

#if defined(__SANITIZE_THREAD__)
#define TR_TEST_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TR_TEST_UNDER_TSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TR_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TR_TEST_UNDER_ASAN 1
#endif
#endif
#if TR_TEST_UNDER_TSAN
// The VM is not instrumented: its threads hand memory to each other through atomics that
// ThreadSanitizer cannot see, so the C library calls it makes look racy (its handshake queue, its
// symbol table, Metaspace...). A report is muted when a frame of either stack lies in libjvm.so;
// our code shows such a frame only when the VM calls it directly (the test's JVMTI callback), not
// in the bridge, whose entry points are reached from Java code and whose queue stays checked.
extern "C" const char* __tsan_default_suppressions() { return "race:libjvm.so\n"; }
#endif
#if TR_TEST_UNDER_ASAN
// The VM keeps its pointers to native memory in its code cache and in Java objects (the jar
// readers' zlib streams), memory the leak checker does not scan, and it is never shut down; so
// what it and the zip libraries it loads allocated looks leaked at exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\n"
         "leak:libzip.so\n"
         "leak:libz.so\n";
}
#endif

namespace {

constexpr const char* kPlayer = "com.tidyrooms.player.TidyRoomsPlayer";
constexpr const char* kPlayerSlashed = "com/tidyrooms/player/TidyRoomsPlayer";
constexpr const char* kRecordingHost = "com.tidyrooms.host.test.RecordingHostActivity";
constexpr const char* kThrowingHost = "com.tidyrooms.host.test.ThrowingHostActivity";
constexpr const char* kIncompleteHost = "com.tidyrooms.host.test.IncompleteHostActivity";
constexpr const char* kPlayerWithoutActivity = "com.tidyrooms.host.test.PlayerWithoutActivity";
constexpr const char* kDesktopHost = "com.tidyrooms.host.DesktopHostActivity";
constexpr jlong kTestThreadTag = 0x7157;

// Counts the JNI local references a thread holds, read from the VM's own roots through JVMTI, so
// that a reference the bridge forgot to release shows up as a difference.
class LocalRefCounter {
 public:
  LocalRefCounter(JavaVM* vm, JNIEnv* env) {
    if (vm->GetEnv(reinterpret_cast<void**>(&jvmti_), JVMTI_VERSION_1_2) != JNI_OK) return;
    jvmtiCapabilities wanted{};
    wanted.can_tag_objects = 1;
    if (jvmti_->AddCapabilities(&wanted) != JVMTI_ERROR_NONE) return;
    jclass threadClass = env->FindClass("java/lang/Thread");
    jmethodID current = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
    jobject thread = env->CallStaticObjectMethod(threadClass, current);
    ready_ = !env->ExceptionCheck() && thread && jvmti_->SetTag(thread, kTestThreadTag) == JVMTI_ERROR_NONE;
    env->DeleteLocalRef(thread);
    env->DeleteLocalRef(threadClass);
  }
  bool ready() const { return ready_; }

  int Count() const {
    jvmtiHeapCallbacks callbacks{};
    callbacks.heap_reference_callback = &OnReference;
    int count = 0;
    if (jvmti_->FollowReferences(0, nullptr, nullptr, &callbacks, &count) != JVMTI_ERROR_NONE) return -1;
    return count;
  }

  // Live Java threads with this name.
  int ThreadsNamed(const std::string& name, JNIEnv* env) const {
    jint n = 0;
    jthread* threads = nullptr;
    if (jvmti_->GetAllThreads(&n, &threads) != JVMTI_ERROR_NONE) return -1;
    int found = 0;
    for (jint i = 0; i < n; ++i) {
      jvmtiThreadInfo info{};
      if (jvmti_->GetThreadInfo(threads[i], &info) == JVMTI_ERROR_NONE) {
        if (info.name && name == info.name) ++found;
        jvmti_->Deallocate(reinterpret_cast<unsigned char*>(info.name));
        env->DeleteLocalRef(info.thread_group);
        env->DeleteLocalRef(info.context_class_loader);
      }
      env->DeleteLocalRef(threads[i]);
    }
    jvmti_->Deallocate(reinterpret_cast<unsigned char*>(threads));
    return found;
  }

 private:
  static jint JNICALL OnReference(jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo* info, jlong, jlong, jlong,
                                  jlong*, jlong*, jint, void* counted) {
    if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL && info && info->jni_local.thread_tag == kTestThreadTag) {
      ++*static_cast<int*>(counted);
    }
    return 0;  // the roots are all we need; the heap behind them is not walked
  }

  jvmtiEnv* jvmti_ = nullptr;
  bool ready_ = false;
};

class JniHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (host || !startError.empty()) return;
    // The desktop host's stand-in videos take no time here; its test waits for them through Java.
    host = engine::JniHost::Start(TR_JNI_TEST_CLASSPATH, kPlayer, kRecordingHost,
                                  {"-Xcheck:jni", "-Xrs", "-Dtidyrooms.host.rewardDelayMs=0"}, &startError);
    if (host) {
      JNIEnv* env = nullptr;
      host->vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
      counter = std::make_unique<LocalRefCounter>(host->vm(), env);
    }
  }

  void SetUp() override {
    ASSERT_TRUE(host) << startError;
    ASSERT_EQ(host->vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
    ASSERT_TRUE(counter->ready());
    ASSERT_GE(counter->Count(), 0);
    SetActivity(kRecordingHost);
    TakeCalls();
    Drain();
  }

  void TearDown() override {
    if (env) {
      EXPECT_FALSE(env->ExceptionCheck());
    }
  }

  // Calls a static Java method; a Java exception fails the test. Returns the result of an object
  // method as a local reference the caller owns.
  jobject Static(const char* cls, const char* method, const char* signature, const std::vector<jvalue>& args = {}) {
    jclass type = env->FindClass(cls);
    jobject result = nullptr;
    if (type) {
      jmethodID id = env->GetStaticMethodID(type, method, signature);
      if (id && std::string(signature).back() == ';') result = env->CallStaticObjectMethodA(type, id, args.data());
      else if (id) env->CallStaticVoidMethodA(type, id, args.data());
    }
    CheckJava(cls, method);
    env->DeleteLocalRef(type);
    return result;
  }
  bool StaticBool(const char* cls, const char* method) {
    jclass type = env->FindClass(cls);
    jboolean result = JNI_FALSE;
    if (jmethodID id = type ? env->GetStaticMethodID(type, method, "()Z") : nullptr) {
      result = env->CallStaticBooleanMethod(type, id);
    }
    CheckJava(cls, method);
    env->DeleteLocalRef(type);
    return result == JNI_TRUE;
  }
  void CheckJava(const char* cls, const char* method) {
    if (!env->ExceptionCheck()) return;
    env->ExceptionDescribe();
    env->ExceptionClear();
    ADD_FAILURE() << "Java " << cls << "." << method << " failed";
  }
  void StaticWithString(const char* cls, const char* method, const std::string& text, jint number = -1) {
    jvalue args[2];
    args[0].l = env->NewStringUTF(text.c_str());
    args[1].i = number;
    Static(cls, method, number < 0 ? "(Ljava/lang/String;)V" : "(Ljava/lang/String;I)V", {args[0], args[1]});
    env->DeleteLocalRef(args[0].l);
  }

  void SetActivity(const char* activityClass) { StaticWithString(kPlayerSlashed, "startActivity", activityClass); }
  void ClearActivity() {
    jclass player = env->FindClass(kPlayerSlashed);
    env->SetStaticObjectField(player, env->GetStaticFieldID(player, "currentActivity", "Ljava/lang/Object;"), nullptr);
    env->DeleteLocalRef(player);
  }
  std::string TakeCalls() {
    auto text = static_cast<jstring>(
        Static("com/tidyrooms/host/test/RecordingHostActivity", "takeCalls", "()Ljava/lang/String;"));
    if (!text) return "<none>";
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string out(chars);
    env->ReleaseStringUTFChars(text, chars);
    env->DeleteLocalRef(text);
    return out;
  }
  void SendRewards(const char* pattern) { StaticWithString("com/tidyrooms/host/test/RewardSender", "send", pattern); }

  std::vector<std::string> Drain() {
    std::vector<std::string> got;
    host->DrainAnswers([&](const std::string& entry) { got.push_back(entry); });
    return got;
  }

  static inline std::shared_ptr<engine::JniHost> host;
  static inline std::string startError;
  static inline std::unique_ptr<LocalRefCounter> counter;
  JNIEnv* env = nullptr;
};

TEST_F(JniHostTest, EachHostCallReachesTheJavaActivityAndKeepsNoReference) {
  int before = counter->Count();
  const size_t earlierCalls = host->calls().size();  // the host is shared by every test
  for (const char* method : {"ShowAD", "GetTips", "AddTimes", "exit"}) {
    std::string error;
    EXPECT_TRUE(host->Call(method, &error)) << method << ": " << error;
    EXPECT_EQ(error, "");
  }
  EXPECT_EQ(TakeCalls(), "ShowAD,GetTips,AddTimes,exit");
  EXPECT_EQ(counter->Count(), before);
  EXPECT_EQ(std::vector<std::string>(host->calls().begin() + static_cast<std::ptrdiff_t>(earlierCalls), host->calls().end()),
            (std::vector<std::string>{"ShowAD", "GetTips", "AddTimes", "exit"}));
  EXPECT_TRUE(Drain().empty()) << "a host that grants nothing must yield no answer";
}

TEST_F(JniHostTest, TheLeakCheckSeesAForgottenReference) {
  // Guards the check the failure tests rely on: it must notice one reference left behind.
  int before = counter->Count();
  jclass leaked = env->FindClass(kPlayerSlashed);
  EXPECT_EQ(counter->Count(), before + 1);
  env->DeleteLocalRef(leaked);
  EXPECT_EQ(counter->Count(), before);
}

TEST_F(JniHostTest, FailedCallsReportAnErrorGrantNothingAndLeaveNoReference) {
  engine::JniHost missingPlayer(host->vm(), "com.tidyrooms.player.NoSuchPlayer");
  engine::JniHost playerWithoutField(host->vm(), kPlayerWithoutActivity);
  struct Case {
    const char* what;
    engine::JniHost* via;
    const char* activity;  // nullptr: no current activity
    const char* method;
    std::vector<std::string> inError;
  };
  const std::vector<Case> cases = {
      {"host method throws", host.get(), kThrowingHost, "GetTips",
       {"GetTips() threw", "java.lang.IllegalStateException: GetTips: no ad network"}},
      {"host method throws (exit)", host.get(), kThrowingHost, "exit", {"exit() threw", "no ad network"}},
      {"method missing", host.get(), kIncompleteHost, "exit",
       {"IncompleteHostActivity has no method void exit()", "NoSuchMethodError"}},
      {"method takes an argument", host.get(), kIncompleteHost, "AddTimes", {"has no method void AddTimes()"}},
      {"player class missing", &missingPlayer, kRecordingHost, "ShowAD",
       {"com.tidyrooms.player.NoSuchPlayer cannot be reached", "NoClassDefFoundError"}},
      {"activity field missing", &playerWithoutField, kRecordingHost, "ShowAD",
       {"has no static field currentActivity", "NoSuchFieldError"}},
      {"no current activity", host.get(), nullptr, "GetTips", {"has no current activity"}},
      {"not a method name", host.get(), kRecordingHost, "Show AD()", {"not a Java method name"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.activity) SetActivity(c.activity);
    else ClearActivity();
    int before = counter->Count();
    std::string error;
    EXPECT_FALSE(c.via->Call(c.method, &error));
    EXPECT_EQ(counter->Count(), before) << "a local reference was left behind";
    EXPECT_FALSE(env->ExceptionCheck()) << "the Java exception was not cleared";
    for (const auto& part : c.inError) EXPECT_NE(error.find(part), std::string::npos) << error;
    EXPECT_TRUE(Drain().empty());
    EXPECT_EQ(TakeCalls(), "");
  }
  // The VM is left fit for the next call.
  SetActivity(kRecordingHost);
  std::string error;
  EXPECT_TRUE(host->Call("ShowAD", &error)) << error;
  EXPECT_EQ(TakeCalls(), "ShowAD");
}

TEST_F(JniHostTest, BindingToAWrongPlayerOrActivityFailsClearly) {
  struct Case {
    const char* what;
    const char* player;
    const char* activity;
    const char* inError;
  };
  const Case cases[] = {
      {"player class missing", "com.tidyrooms.player.NoSuchPlayer", kRecordingHost, "NoSuchPlayer cannot be found"},
      {"no entry points", kRecordingHost, "", "lacks the static native void nativeAddHintCallback()"},
      {"activity class missing", kPlayer, "com.tidyrooms.host.NoSuchHost",
       "com.tidyrooms.host.NoSuchHost could not be created: java.lang.ClassNotFoundException"},
      {"activity name unsafe", kPlayer, "com.tidyrooms.host;Evil", "is not a Java class name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int before = counter->Count();
    std::string error;
    EXPECT_EQ(engine::JniHost::Attach(host->vm(), c.player, c.activity, &error), nullptr);
    EXPECT_NE(error.find(c.inError), std::string::npos) << error;
    EXPECT_EQ(counter->Count(), before) << "a local reference was left behind";
    EXPECT_FALSE(env->ExceptionCheck());
  }
  std::string error;
  EXPECT_EQ(engine::JniHost::Start(TR_JNI_TEST_CLASSPATH, kPlayer, kRecordingHost, {}, &error), nullptr);
  EXPECT_NE(error.find("already runs in this process"), std::string::npos) << error;

  // The failed binds left the current activity as it was.
  EXPECT_TRUE(host->Call("GetTips", &error)) << error;
  EXPECT_EQ(TakeCalls(), "GetTips");
}

TEST_F(JniHostTest, AThreadTheVmDoesNotKnowIsAttachedForTheCallAndDetachedAfter) {
  bool ok = false;
  std::string error;
  std::thread other([&] { ok = host->Call("AddTimes", &error); });
  other.join();
  EXPECT_TRUE(ok) << error;
  EXPECT_EQ(TakeCalls(), "AddTimes");
  EXPECT_EQ(counter->ThreadsNamed("tidyrooms-native", env), 0) << "the attached thread was not detached";
}

TEST_F(JniHostTest, RewardsFromAJavaThreadWaitForTheDrainAndArriveInOrderOnIt) {
  SendRewards("HTTH");  // returns once the Java thread has sent them all
  std::vector<std::string> got;
  std::vector<std::thread::id> on;
  host->DrainAnswers([&](const std::string& entry) {
    got.push_back(entry);
    on.push_back(std::this_thread::get_id());
  });
  EXPECT_EQ(got, (std::vector<std::string>{"AddHintCallback", "AddTimeCallback", "AddTimeCallback", "AddHintCallback"}));
  EXPECT_EQ(on, std::vector<std::thread::id>(4, std::this_thread::get_id()));
  EXPECT_TRUE(Drain().empty()) << "an answer was delivered twice";
}

// A loop asleep until its next timed work must hear of an answer from the host's own thread.
TEST_F(JniHostTest, EachAnswerFromAJavaThreadWakesTheLoopUntilTheWakeUpIsCleared) {
  std::mutex m;
  std::vector<std::thread::id> wokenOn;
  host->SetWakeUp([&] {
    std::lock_guard lock(m);
    wokenOn.push_back(std::this_thread::get_id());
  });
  SendRewards("HT");
  host->SetWakeUp({});
  SendRewards("H");
  EXPECT_EQ(Drain(), (std::vector<std::string>{"AddHintCallback", "AddTimeCallback", "AddHintCallback"}));
  std::lock_guard lock(m);
  ASSERT_EQ(wokenOn.size(), 2u) << "one wake-up for each answer sent while it was set, none after";
  EXPECT_NE(wokenOn[0], std::this_thread::get_id()) << "the wake-up runs on the thread that answers";
}

TEST_F(JniHostTest, RewardsSentWhileTheGameDrainsAreEachDeliveredOnceInOrder) {
  constexpr int kRounds = 3000;
  StaticWithString("com/tidyrooms/host/test/RewardSender", "start", "HT", kRounds);
  std::vector<std::string> got;
  auto deliver = [&](const std::string& entry) { got.push_back(entry); };
  // Drains as a frame loop would while the Java thread is still sending.
  bool finished = false;
  while (!finished) {
    finished = StaticBool("com/tidyrooms/host/test/RewardSender", "finished");
    host->DrainAnswers(deliver);
  }
  Static("com/tidyrooms/host/test/RewardSender", "join", "()V");
  host->DrainAnswers(deliver);
  ASSERT_EQ(got.size(), 2u * kRounds);
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i], i % 2 == 0 ? "AddHintCallback" : "AddTimeCallback") << "answer " << i;
  }
}

TEST_F(JniHostTest, TheDesktopHostGrantsHintsAndTimeFromItsOwnThread) {
  SetActivity(kDesktopHost);
  std::string error;
  for (const char* method : {"ShowAD", "GetTips", "exit", "AddTimes", "GetTips"}) {
    EXPECT_TRUE(host->Call(method, &error)) << method << ": " << error;
  }
  Static("com/tidyrooms/host/DesktopHostActivity", "awaitRewards", "()V");
  EXPECT_EQ(Drain(), (std::vector<std::string>{"AddHintCallback", "AddTimeCallback", "AddHintCallback"}));
}

// The real bridge with a Java host: what the host answers reaches the room only through the
// bridge's frame on the main thread, one hint or 60 s per answer.
TEST_F(JniHostTest, HostAnswersReachTheRoomThroughTheBridgeOneGrantEach) {
  using game::GameData;
  test::ResetGameStatics();
  GameData::TutorialShown = 1;
  struct RestoreHost {
    std::shared_ptr<engine::HostActivity> previous = game::myAdController::host;
    ~RestoreHost() { game::myAdController::host = previous; }
  } restoreHost;
  game::myAdController::host = host;
  {
    test::Harness h;
    h.engine().CreateObject("AdController").AddComponent<game::myAdController>();
    engine::SceneObject& camera = test::MainCamera(h.engine());
    auto& room = camera.AddComponent<game::RoomScene>();
    camera.AddComponent<game::GameTimer>();
    h.Frames(1);  // the level starts, held paused for its first seconds, so the clock stands
    ASSERT_TRUE(game::myAdController::_AdController);
    const int hints = GameData::HintsLeft;
    const int time = GameData::TimeLeft;

    game::myAdController::_AdController->GetTips();
    game::myAdController::_AdController->AddTimes();
    EXPECT_EQ(TakeCalls(), "GetTips,AddTimes");
    h.Frames(1);
    EXPECT_EQ(GameData::HintsLeft, hints) << "asking alone grants nothing";
    EXPECT_EQ(GameData::TimeLeft, time);

    SendRewards("HT");
    EXPECT_EQ(GameData::TimeLeft, time) << "an answer was applied off the main thread's frame";
    EXPECT_FALSE(room.bHintActivated);
    h.Frames(1);
    // The granted hint is spent at once on showing the solved room.
    EXPECT_TRUE(room.bHintActivated);
    EXPECT_EQ(GameData::HintsLeft, hints);
    EXPECT_EQ(GameData::TimeLeft, time + 60);

    // While that display runs, granted hints are kept for later presses.
    SendRewards("HHT");
    h.Frames(1);
    EXPECT_EQ(GameData::HintsLeft, hints + 2);
    EXPECT_EQ(GameData::TimeLeft, time + 120);
    h.Frames(1);
    EXPECT_EQ(GameData::TimeLeft, time + 120) << "an answer was granted twice";
  }
}

}  // namespace
#endif  // TR_HAVE_JNI
