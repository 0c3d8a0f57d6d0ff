// The Java VM's library, opened when a Java host is first asked for rather than linked into the
// game: a player needs no Java runtime until they choose --host java.
#pragma once
#include <jni.h>

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// The two functions a process calls in the VM's library itself; everything else goes through the
// function tables of JavaVM and JNIEnv.
struct JvmLibrary {
  using CreateJavaVM = jint(JNICALL*)(JavaVM** vm, void** env, void* args);
  using GetCreatedJavaVMs = jint(JNICALL*)(JavaVM** vms, jsize size, jsize* count);
  CreateJavaVM createJavaVM = nullptr;
  GetCreatedJavaVMs getCreatedJavaVMs = nullptr;
  std::string path;  // the file that was opened

  // Opens the library once for the process and keeps it open; later calls return the same one.
  // nullptr, with one line in `error` naming where it looked, when no usable library is found.
  static const JvmLibrary* Get(std::string* error);
};

// Where the library is looked for, in order:
//   $JAVA_HOME/lib/server/libjvm.so
//   beside the `java` found on $PATH (symbolic links followed: <jdk>/bin/java -> <jdk>/lib/server)
//   the system's default Java (Debian: /usr/lib/jvm/default-java)
// Relative values of JAVA_HOME and relative $PATH entries are set aside, so that the folder the game
// is started from never decides what is loaded into it.
struct JvmSearch {
  std::string javaHome;  // $JAVA_HOME
  std::string path;      // $PATH
  std::filesystem::path systemDefault = "/usr/lib/jvm/default-java";
  static JvmSearch FromEnvironment();
};
std::vector<std::filesystem::path> JvmCandidates(const JvmSearch& search);

// Opens the first candidate that is a regular file and exports both functions.
bool OpenJvmLibrary(const std::vector<std::filesystem::path>& candidates, JvmLibrary* out, std::string* error);

}  // namespace engine
