// Finding and opening the Java VM's library at run time.
#include "platform/jni/jvm_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Locates a Java VM library on disk, opens it and keeps its two entry functions for the rest of
// the process. JvmLibrary::Get drives the work: it reads the environment, has JvmCandidates turn
// it into an ordered list of paths without duplicates, and passes that to OpenJvmLibrary, which
// loads the first one that exists.
constexpr const char* kLibraryInJdk = "lib/server/libjvm.so";

const char* EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void AddOnce(std::vector<fs::path>& list, const fs::path& p) {
  for (const auto& q : list)
    if (q == p) return;
  list.push_back(p);
}

}  // namespace

JvmSearch JvmSearch::FromEnvironment() {
  JvmSearch s;
  s.javaHome = EnvOrEmpty("JAVA_HOME");
  s.path = EnvOrEmpty("PATH");
  return s;
}

std::vector<fs::path> JvmCandidates(const JvmSearch& search) {
  std::vector<fs::path> out;
  // JAVA_HOME comes first, so it wins over the PATH; an empty or relative value is ignored.
  if (fs::path home(search.javaHome); home.is_absolute()) AddOnce(out, home / kLibraryInJdk);
  // The first `java` on the PATH, as a shell would run it.
  size_t start = 0;
  // With "/a:/b" (size 5) start goes 0, 3, 6 and the loop ends; an empty entry yields an empty
  // path, which the absolute check skips.
  while (start <= search.path.size()) {
    size_t end = search.path.find(':', start);
    if (end == std::string::npos) end = search.path.size();
    fs::path dir(search.path.substr(start, end - start));
    start = end + 1;
    if (!dir.is_absolute()) continue;
    std::error_code ec;
    fs::path java = dir / "java";
    if (!fs::is_regular_file(java, ec)) continue;
    // Follows symbolic links, so /usr/bin/java pointing to /opt/jdk/bin/java yields
    // /opt/jdk/lib/server/libjvm.so rather than a path under /usr.
    fs::path real = fs::canonical(java, ec);
    if (ec) continue;
    // <jdk>/bin/java, and the older layout's <jdk>/jre/bin/java, both have the library at <jdk>/lib.
    AddOnce(out, real.parent_path().parent_path() / kLibraryInJdk);
    break;
  }
  if (!search.systemDefault.empty()) AddOnce(out, search.systemDefault / kLibraryInJdk);
  return out;
}

bool OpenJvmLibrary(const std::vector<fs::path>& candidates, JvmLibrary* out, std::string* error) {
  std::string looked;
  for (const auto& c : candidates) {
    looked += (looked.empty() ? "" : ", ") + c.string();
    std::error_code ec;
    // A missing file moves on to the next candidate, whereas one that exists but cannot be used
    // ends the search with its own error.
    if (!fs::is_regular_file(c, ec)) continue;
    void* handle = dlopen(c.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      if (error) {
        const char* why = dlerror();
        *error = "the Java runtime's library " + c.string() + " could not be loaded: " + (why ? why : "unknown error");
      }
      return false;
    }
    auto create = reinterpret_cast<JvmLibrary::CreateJavaVM>(dlsym(handle, "JNI_CreateJavaVM"));
    auto created = reinterpret_cast<JvmLibrary::GetCreatedJavaVMs>(dlsym(handle, "JNI_GetCreatedJavaVMs"));
    if (!create || !created) {
      // Kept open: closing a library that may have started threads is not safe.
      if (error) *error = c.string() + " is not a Java VM library (it lacks JNI_CreateJavaVM)";
      return false;
    }
    // Written only after both symbols are found, so a failure leaves the caller's struct
    // untouched.
    out->createJavaVM = create;
    out->getCreatedJavaVMs = created;
    out->path = c.string();
    return true;
  }
  if (error)
    *error = "no Java runtime was found (looked for " + (looked.empty() ? std::string("nothing: no place to look") : looked) +
             "); install one, for example the package default-jre-headless, or set JAVA_HOME to it";
  return false;
}

const JvmLibrary* JvmLibrary::Get(std::string* error) {
  static std::mutex mutex;
  static JvmLibrary library;
  static bool opened = false;
  std::lock_guard lock(mutex);
  // The lock lets one thread at a time try. Success is kept and the handle is never closed; a
  // failure is not remembered, so the next call reads the environment and searches again.
  if (!opened) opened = OpenJvmLibrary(JvmCandidates(JvmSearch::FromEnvironment()), &library, error);
  return opened ? &library : nullptr;
}

}  // namespace engine
