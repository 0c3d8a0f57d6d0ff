// Calls by method name: messages with and without a required receiver, repeating callbacks.
#include <gtest/gtest.h>

#include "engine/core/state_dump.h"
#include "support/harness.h"

using namespace engine;

namespace {

// Sends messages and timed callbacks to components by method name. Receiver1 lists its methods in
// a static CallTable and hands it out through Calls, which ties the names used in the tests to its
// methods. Other lists nothing and shows that such a component is passed over.
struct Receiver1 : Component {
  std::string_view TypeName() const override { return "Receiver1"; }
  static const CallTable<Receiver1> calls;
  const CallTableBase* Calls() const override { return &calls; }
  std::vector<Vec3> tasks;
  int ticks = 0;
  float last = 0;
  void TaskCompleted(Vec3 p) { tasks.push_back(p); }
  void Tick() { ++ticks; }
  void Speed(float f) { last = f; }
};
const CallTable<Receiver1> Receiver1::calls = {
    {"TaskCompleted", &Receiver1::TaskCompleted},
    {"Tick", &Receiver1::Tick},
    {"Speed", &Receiver1::Speed},
};

struct Other : Component {
  std::string_view TypeName() const override { return "Other"; }
};

}  // namespace

TEST(CallsTest, MessagesReachEveryComponentThatListsTheName) {
  test::Harness h;
  SceneObject& cam = h.engine().CreateObject("Main Camera");
  auto& a = cam.AddComponent<Receiver1>();
  auto& b = cam.AddComponent<Receiver1>();
  cam.AddComponent<Other>();
  // Of the three components only the two that list the name are counted.
  EXPECT_EQ(cam.SendMessage("TaskCompleted", Vec3{1, 2, 0}), 2);
  EXPECT_EQ(a.tasks.size(), 1u);
  EXPECT_EQ(b.tasks.front(), (Vec3{1, 2, 0}));
  EXPECT_EQ(cam.SendMessage("Speed", 3), 2);  // an int reaches a float parameter
  EXPECT_EQ(a.last, 3.0f);
  EXPECT_EQ(cam.SendMessage("Nobody"), 0);
  // The name is found but a string is no Vec3, so the mismatch is logged with method and class.
  cam.SendMessage("TaskCompleted", std::string("wrong"));
  EXPECT_TRUE(h.Logged("Failed to call function TaskCompleted of class Receiver1: the argument has the wrong type"));
}

TEST(CallsTest, RepeatingCallbacksRunOnTimeUntilCancelled) {
  test::Harness h;
  SceneObject& o = h.engine().CreateObject("Timer");
  auto& r = o.AddComponent<Receiver1>();
  r.InvokeRepeating("Tick", 0, 1);
  h.Frames(1);
  EXPECT_EQ(r.ticks, 1);  // first call at once
  h.Seconds(2.5f);  // calls at 1 s and 2 s after the first
  EXPECT_EQ(r.ticks, 3);
  EXPECT_TRUE(r.IsInvoking("Tick"));
  r.CancelInvoke("Tick");
  // At one call per second, three more would come if the cancel had not worked.
  h.Seconds(3);
  EXPECT_EQ(r.ticks, 3);
  EXPECT_FALSE(r.IsInvoking("Tick"));
  // An unknown name is reported when the repeat is set up, before another frame runs.
  r.InvokeRepeating("NoSuchMethod", 0, 1);
  EXPECT_TRUE(h.Logged("Trying to Invoke method: Receiver1.NoSuchMethod couldn't be called."));
}

TEST(CallsTest, RepeatingCallbacksEndWithTheirOwner) {
  test::Harness h;
  SceneObject& o = h.engine().CreateObject("Timer");
  auto& r = o.AddComponent<Receiver1>();
  r.InvokeRepeating("Tick", 0.5f, 0.5f);
  // The owner goes before the first call is due at 0.5 s. After that r must not be touched, so the
  // test only looks for the object by name.
  h.engine().Destroy(&o);
  h.Seconds(2);
  EXPECT_FALSE(h.engine().Find("Timer"));
}
