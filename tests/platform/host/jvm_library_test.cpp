// Finding the Java VM's library at run time: where it is looked for, what is set aside, and the one
// clear message when there is none.
#if TR_HAVE_JNI
#include "platform/jni/jvm_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

struct JvmLibraryTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tidyrooms-jvm-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  void Touch(const fs::path& p, const std::string& text = "") {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
};

}  // namespace

TEST_F(JvmLibraryTest, LooksInJavaHomeThenBesideJavaOnThePathThenTheSystemDefault) {
  // <jdk>/bin/java reached through a link on the PATH, as the alternatives system installs it.
  Touch(dir / "jdk/bin/java");
  fs::create_directories(dir / "links");
  fs::create_symlink(dir / "jdk/bin/java", dir / "links/java");
  fs::create_directories(dir / "empty");

  engine::JvmSearch s;
  s.javaHome = (dir / "home").string();
  s.path = "relative/bin::" + (dir / "empty").string() + ":" + (dir / "links").string() + ":/also/never";
  s.systemDefault = dir / "default";
  auto c = engine::JvmCandidates(s);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0], dir / "home/lib/server/libjvm.so");
  EXPECT_EQ(c[1], fs::canonical(dir) / "jdk/lib/server/libjvm.so");
  EXPECT_EQ(c[2], dir / "default/lib/server/libjvm.so");

  // A relative JAVA_HOME, and relative or empty PATH entries (the working folder), are set aside.
  Touch(dir / "cwd/java");
  s.javaHome = "jdk";
  s.path = ".:cwd:";
  auto again = engine::JvmCandidates(s);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0], dir / "default/lib/server/libjvm.so");
}

TEST_F(JvmLibraryTest, NoRuntimeGivesOneLineSayingWhereItLookedAndWhatToDo) {
  engine::JvmLibrary lib;
  std::string error;
  EXPECT_FALSE(engine::OpenJvmLibrary({dir / "a/libjvm.so", dir / "b/libjvm.so"}, &lib, &error));
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_NE(error.find("no Java runtime was found"), std::string::npos) << error;
  EXPECT_NE(error.find((dir / "a/libjvm.so").string()), std::string::npos) << error;
  EXPECT_NE(error.find((dir / "b/libjvm.so").string()), std::string::npos) << error;
  EXPECT_NE(error.find("JAVA_HOME"), std::string::npos) << error;
  EXPECT_EQ(lib.createJavaVM, nullptr);

  // A file in the right place that is not a library is reported as such.
  Touch(dir / "a/libjvm.so", "not a library");
  EXPECT_FALSE(engine::OpenJvmLibrary({dir / "a/libjvm.so"}, &lib, &error));
  EXPECT_NE(error.find("could not be loaded"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST_F(JvmLibraryTest, TheInstalledRuntimeIsFoundAndExportsTheVmFunctions) {
  std::string error;
  const engine::JvmLibrary* lib = engine::JvmLibrary::Get(&error);
  ASSERT_NE(lib, nullptr) << error;
  EXPECT_NE(lib->createJavaVM, nullptr);
  EXPECT_NE(lib->getCreatedJavaVMs, nullptr);
  EXPECT_EQ(engine::JvmLibrary::Get(&error), lib) << "opened once for the process";
}
#endif  // TR_HAVE_JNI
