// The host activity reached over JNI: a Java object held by the player class's static field
// "currentActivity", whose void methods the game calls by name and which answers through the
// player class's native reward entry points.
#pragma once
#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ports/host_activity.h"

namespace engine {

class JniHost : public HostActivity {
 public:
  static constexpr const char* kDefaultPlayerClass = "com.tidyrooms.player.TidyRoomsPlayer";
  static constexpr const char* kDesktopActivityClass = "com.tidyrooms.host.DesktopHostActivity";
  // The field's declared type; a phone build whose player class declares an Activity passes
  // "Landroid/app/Activity;" to the constructor instead.
  static constexpr const char* kObjectFieldType = "Ljava/lang/Object;";

#if !defined(__ANDROID__)
  // Creates the Java VM inside this process (class path plus the caller's options, such as
  // "-Xcheck:jni"), then binds to it as Attach does. A process holds one VM for its whole life:
  // when one already runs, this fails and Attach is the way in. A phone's VM already exists.
  static std::shared_ptr<JniHost> Start(const std::string& classPath, const std::string& playerClass,
                                        const std::string& activityClass, const std::vector<std::string>& vmOptions,
                                        std::string* error);
#endif
  // Binds to a VM that already runs: registers the reward entry points on the player class and,
  // unless `activityClass` is empty, has the player class create that activity and make it current.
  static std::shared_ptr<JniHost> Attach(JavaVM* vm, const std::string& playerClass, const std::string& activityClass,
                                         std::string* error);
  // Registers the two reward entry points on a player class (what a phone does in JNI_OnLoad).
  static bool RegisterEntryPoints(JNIEnv* env, jclass playerClass, std::string* error);

  // Only binds: the player class is looked up on each call, nothing is registered.
  JniHost(JavaVM* vm, std::string playerClass, std::string activityFieldType = kObjectFieldType);

  bool Call(const std::string& method, std::string* error) override;
  // Answers are shared by every JniHost of the process, since the entry points are per class.
  void DrainAnswers(const std::function<void(const std::string& entryPoint)>& deliver) override;
  bool AnswersWaiting() const override;
  void SetWakeUp(std::function<void()> wakeUp) override;

  JavaVM* vm() const { return vm_; }

 private:
  JavaVM* vm_;
  std::string playerClass_;  // binary name with slashes, as FindClass wants it
  std::string activityFieldType_;
};

}  // namespace engine
