// The JNI side of the Java host: lookups made afresh on each call with every local reference
// released on every path, Java exceptions turned into error text, and the queue that carries the
// reward entry points from the host's threads to the main thread.
#include "platform/jni/jni_host.h"

#include "platform/jni/jvm_library.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>

namespace engine {
namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;  // the newest every phone VM promises
constexpr const char* kActivityField = "currentActivity";
constexpr const char* kStartActivity = "startActivity";

// Answers from any Java thread, waiting for the main thread. Never destroyed: a host thread may
// still call in while the process is exiting.
class AnswerQueue {
 public:
  // The wake-up is called under the lock, so that clearing it waits for a call under way.
  void Push(const char* entry) {
    std::lock_guard lock(mutex_);
    pending_.push_back(entry);
    if (wakeUp_) wakeUp_();
  }
  void SetWakeUp(std::function<void()> wakeUp) {
    std::lock_guard lock(mutex_);
    wakeUp_ = std::move(wakeUp);
  }
  std::vector<const char*> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(pending_, {});
  }
  bool Empty() {
    std::lock_guard lock(mutex_);
    return pending_.empty();
  }

 private:
  std::mutex mutex_;
  std::vector<const char*> pending_;
  std::function<void()> wakeUp_;
};

AnswerQueue& Answers() {
  static auto* queue = new AnswerQueue;
  return *queue;
}

void QueueAnswer(JNIEnv* env, const char* entry) noexcept {
  try {
    Answers().Push(entry);
  } catch (...) {
    // Unwinding into the VM is undefined; the host learns instead that its grant was not taken.
    if (jclass oom = env->FindClass("java/lang/OutOfMemoryError")) {
      env->ThrowNew(oom, "the game could not queue the reward");
      env->DeleteLocalRef(oom);
    }
  }
}

void JNICALL NativeAddHintCallback(JNIEnv* env, jclass) { QueueAnswer(env, host_names::kAddHintCallback); }
void JNICALL NativeAddTimeCallback(JNIEnv* env, jclass) { QueueAnswer(env, host_names::kAddTimeCallback); }

// Releases a local reference when it goes out of scope, so that no return path can leak one; a
// thread attached from native code keeps its local references until it detaches.
template <typename T>
class LocalRef {
 public:
  LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
  ~LocalRef() {
    if (ref_) env_->DeleteLocalRef(ref_);
  }
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;
  T get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  JNIEnv* env_;
  T ref_;
};

// The desktop headers declare the out-parameter as void**, a phone's as JNIEnv**.
struct EnvOut {
  JNIEnv** env;
  operator void**() const { return reinterpret_cast<void**>(env); }
  operator JNIEnv**() const { return env; }
};

// Detaches, when its thread ends, a thread that the bridge attached itself.
struct ThreadDetacher {
  JavaVM* vm = nullptr;
  ~ThreadDetacher() {
    if (vm) vm->DetachCurrentThread();
  }
};

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

JNIEnv* EnvForThisThread(JavaVM* vm, std::string* error) {
  if (!vm) {
    Fail(error, "no Java VM");
    return nullptr;
  }
  JNIEnv* env = nullptr;
  jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
  if (rc == JNI_OK) return env;
  if (rc == JNI_EDETACHED) {
    JavaVMAttachArgs args{kJniVersion, const_cast<char*>("tidyrooms-native"), nullptr};
    rc = vm->AttachCurrentThread(EnvOut{&env}, &args);
    if (rc == JNI_OK) {
      thread_local ThreadDetacher detacher;
      detacher.vm = vm;
      return env;
    }
  }
  Fail(error, "this thread cannot use the Java VM (JNI error " + std::to_string(rc) + ")");
  return nullptr;
}

std::string Utf(JNIEnv* env, jstring text) {
  if (!text) return "null";
  const char* chars = env->GetStringUTFChars(text, nullptr);
  if (!chars) {
    env->ExceptionClear();  // out of memory while copying
    return "?";
  }
  std::string out(chars);
  env->ReleaseStringUTFChars(text, chars);
  return out;
}

// `receiver.toString()`, or `fallback` when that cannot be had.
std::string ToString(JNIEnv* env, jobject receiver, const std::string& fallback) {
  if (!receiver) return fallback;
  LocalRef<jclass> type(env, env->GetObjectClass(receiver));
  jmethodID method = env->GetMethodID(type.get(), "toString", "()Ljava/lang/String;");
  if (!method) {
    env->ExceptionClear();
    return fallback;
  }
  LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(receiver, method)));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return fallback;
  }
  return Utf(env, text.get());
}

// Clears a pending Java exception into `what`; false when none was pending. `describe` also
// writes the Java stack trace to the VM's standard error, for failures inside the host's code.
bool TakeException(JNIEnv* env, std::string* what, bool describe = false) {
  if (!env->ExceptionCheck()) return false;
  LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
  if (describe) env->ExceptionDescribe();
  env->ExceptionClear();
  *what = ToString(env, thrown.get(), "an unknown Java exception");
  return true;
}

bool IsIdentifierChar(char c, bool first) {
  auto u = static_cast<unsigned char>(c);
  return c == '_' || c == '$' || (first ? std::isalpha(u) != 0 : std::isalnum(u) != 0);
}

// Method names go to the VM verbatim, so only plain ASCII Java identifiers are let through.
bool IsJavaIdentifier(const std::string& name) {
  if (name.empty() || !IsIdentifierChar(name[0], true)) return false;
  return std::all_of(name.begin() + 1, name.end(), [](char c) { return IsIdentifierChar(c, false); });
}

// "a.b.C" or "a/b/C", each part an identifier.
bool IsClassName(const std::string& name) {
  size_t start = 0;
  while (true) {
    size_t end = name.find_first_of("./", start);
    if (!IsJavaIdentifier(name.substr(start, end - start))) return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

std::string WithSeparator(std::string name, char from, char to) {
  std::replace(name.begin(), name.end(), from, to);
  return name;
}
std::string Slashed(const std::string& name) { return WithSeparator(name, '.', '/'); }
std::string Dotted(const std::string& name) { return WithSeparator(name, '/', '.'); }

}  // namespace

JniHost::JniHost(JavaVM* vm, std::string playerClass, std::string activityFieldType)
    : vm_(vm), playerClass_(Slashed(playerClass)), activityFieldType_(std::move(activityFieldType)) {}

#if !defined(__ANDROID__)
std::shared_ptr<JniHost> JniHost::Start(const std::string& classPath, const std::string& playerClass,
                                        const std::string& activityClass, const std::vector<std::string>& vmOptions,
                                        std::string* error) {
  const JvmLibrary* jvm = JvmLibrary::Get(error);
  if (!jvm) return nullptr;
  JavaVM* running = nullptr;
  jsize count = 0;
  if (jvm->getCreatedJavaVMs(&running, 1, &count) == JNI_OK && count > 0) {
    Fail(error, "a Java VM already runs in this process, which can hold only one; attach to it instead");
    return nullptr;
  }
  std::vector<std::string> texts{"-Djava.class.path=" + classPath};
  texts.insert(texts.end(), vmOptions.begin(), vmOptions.end());
  std::vector<JavaVMOption> options(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) options[i] = JavaVMOption{texts[i].data(), nullptr};
  JavaVMInitArgs args{};
  args.version = kJniVersion;
  args.nOptions = static_cast<jint>(options.size());
  args.options = options.data();
  args.ignoreUnrecognized = JNI_FALSE;  // a mistyped option should stop the start, not be dropped

  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  jint rc = jvm->createJavaVM(&vm, EnvOut{&env}, &args);
  if (rc != JNI_OK) {
    std::string given;
    for (const auto& text : texts) given += " " + text;
    Fail(error, "the Java VM could not be started (JNI error " + std::to_string(rc) + ") with options" + given);
    return nullptr;
  }
  // Should binding fail, the VM stays: it cannot be created a second time in this process.
  return Attach(vm, playerClass, activityClass, error);
}
#endif

std::shared_ptr<JniHost> JniHost::Attach(JavaVM* vm, const std::string& playerClass, const std::string& activityClass,
                                         std::string* error) {
  if (!IsClassName(playerClass)) {
    Fail(error, "'" + playerClass + "' is not a Java class name");
    return nullptr;
  }
  if (!activityClass.empty() && !IsClassName(activityClass)) {
    Fail(error, "'" + activityClass + "' is not a Java class name");
    return nullptr;
  }
  JNIEnv* env = EnvForThisThread(vm, error);
  if (!env) return nullptr;
  std::string what;
  LocalRef<jclass> player(env, env->FindClass(Slashed(playerClass).c_str()));
  if (TakeException(env, &what) || !player) {
    Fail(error, "the player class " + Dotted(playerClass) + " cannot be found (" + what + ")");
    return nullptr;
  }
  if (!RegisterEntryPoints(env, player.get(), error)) return nullptr;
  if (!activityClass.empty()) {
    jmethodID start = env->GetStaticMethodID(player.get(), kStartActivity, "(Ljava/lang/String;)V");
    if (TakeException(env, &what) || !start) {
      Fail(error, "the player class has no static void " + std::string(kStartActivity) + "(String) (" + what + ")");
      return nullptr;
    }
    LocalRef<jstring> name(env, env->NewStringUTF(Dotted(activityClass).c_str()));
    if (TakeException(env, &what) || !name) {
      Fail(error, "the activity's class name could not be passed to Java (" + what + ")");
      return nullptr;
    }
    env->CallStaticVoidMethod(player.get(), start, name.get());
    if (TakeException(env, &what, true)) {
      Fail(error, "the host activity " + Dotted(activityClass) + " could not be created: " + what);
      return nullptr;
    }
  }
  return std::make_shared<JniHost>(vm, playerClass);
}

bool JniHost::RegisterEntryPoints(JNIEnv* env, jclass playerClass, std::string* error) {
  // The phone's headers spell these fields const char*, the desktop's char*.
  const JNINativeMethod methods[] = {
      {const_cast<char*>("nativeAddHintCallback"), const_cast<char*>("()V"),
       reinterpret_cast<void*>(&NativeAddHintCallback)},
      {const_cast<char*>("nativeAddTimeCallback"), const_cast<char*>("()V"),
       reinterpret_cast<void*>(&NativeAddTimeCallback)},
  };
  std::string what;
  jint rc = env->RegisterNatives(playerClass, methods, static_cast<jint>(std::size(methods)));
  if (TakeException(env, &what) || rc != JNI_OK) {
    return Fail(error, "the player class lacks the static native void nativeAddHintCallback() and "
                       "nativeAddTimeCallback() (" + what + ")");
  }
  return true;
}

bool JniHost::Call(const std::string& method, std::string* error) {
  calls_.push_back(method);
  if (!IsJavaIdentifier(method)) return Fail(error, "'" + method + "' is not a Java method name");
  JNIEnv* env = EnvForThisThread(vm_, error);
  if (!env) return false;
  std::string what;
  // Calling into the VM with an exception pending is not allowed; one left by other code is
  // written out and cleared so that this call still gets through.
  TakeException(env, &what, true);

  // Declared in this order so that they are released in the reverse one: the activity's class,
  // the activity, then the player class.
  LocalRef<jclass> player(env, env->FindClass(playerClass_.c_str()));
  if (TakeException(env, &what) || !player) {
    return Fail(error, "the player class " + Dotted(playerClass_) + " cannot be reached (" + what + ")");
  }
  jfieldID field = env->GetStaticFieldID(player.get(), kActivityField, activityFieldType_.c_str());
  if (TakeException(env, &what) || !field) {
    return Fail(error, "the player class " + Dotted(playerClass_) + " has no static field " + kActivityField + " of type " +
                           activityFieldType_ + " (" + what + ")");
  }
  LocalRef<jobject> activity(env, env->GetStaticObjectField(player.get(), field));
  if (TakeException(env, &what) || !activity) {
    return Fail(error, "the player class " + Dotted(playerClass_) + " has no current activity");
  }
  LocalRef<jclass> activityClass(env, env->GetObjectClass(activity.get()));
  jmethodID id = env->GetMethodID(activityClass.get(), method.c_str(), "()V");
  if (TakeException(env, &what) || !id) {
    std::string name = ToString(env, activityClass.get(), "the host activity");
    return Fail(error, name + " has no method void " + method + "() (" + what + ")");
  }
  env->CallVoidMethod(activity.get(), id);
  if (TakeException(env, &what, true)) return Fail(error, "the host's " + method + "() threw " + what);
  return true;
}

void JniHost::DrainAnswers(const std::function<void(const std::string& entryPoint)>& deliver) {
  // Taken under the lock, delivered outside it: a delivery may itself call the host, whose answer
  // may come back on this very thread.
  for (const char* entry : Answers().Take()) deliver(entry);
}

bool JniHost::AnswersWaiting() const { return !Answers().Empty(); }

void JniHost::SetWakeUp(std::function<void()> wakeUp) { Answers().SetWakeUp(std::move(wakeUp)); }

}  // namespace engine
