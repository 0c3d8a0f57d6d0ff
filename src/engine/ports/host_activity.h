// The phone app that hosts the game, as the game sees it: four calls without arguments or results.
// Implementations: none (records calls, answers nothing), desktop (answers the reward calls on the
// next frame), and the Java host reached over JNI.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The names on both sides of the host contract, spelled here once: the methods the game calls on
// the host, and the reward entry points the host answers with.
namespace host_names {
inline constexpr const char* kShowAd = "ShowAD";
inline constexpr const char* kGetTips = "GetTips";
inline constexpr const char* kAddTimes = "AddTimes";
inline constexpr const char* kExit = "exit";
inline constexpr const char* kAddHintCallback = "AddHintCallback";  // RoomScene's, after "GetTips"
inline constexpr const char* kAddTimeCallback = "AddTimeCallback";  // GameTimer's, after "AddTimes"
}  // namespace host_names

class HostActivity {
 public:
  virtual ~HostActivity() = default;
  // Calls the host method; false (with `error` filled) when the call failed.
  virtual bool Call(const std::string& method, std::string* error) = 0;
  // Reward answers that arrived from the host (possibly from another thread) are handed to the main
  // thread here, once a frame, in the order they arrived.
  virtual void DrainAnswers(const std::function<void(const std::string& entryPoint)>& deliver) { (void)deliver; }
  // Whether answers wait to be handed over: a loop that sleeps while nothing changes runs a frame.
  virtual bool AnswersWaiting() const { return false; }
  // For a host that answers from threads of its own: `wakeUp` is called on that thread once an
  // answer is queued, so that a loop asleep until its next timed work runs a frame for it. An empty
  // function stops the calls; once this returns, no call of the old one is still running.
  virtual void SetWakeUp(std::function<void()> wakeUp) { (void)wakeUp; }
  const std::vector<std::string>& calls() const { return calls_; }

 protected:
  std::vector<std::string> calls_;
};

// Records each call and answers nothing: the contract of a real host in normal mode.
class RecordingHost : public HostActivity {
 public:
  bool Call(const std::string& method, std::string*) override {
    calls_.push_back(method);
    return true;
  }
};

}  // namespace engine
