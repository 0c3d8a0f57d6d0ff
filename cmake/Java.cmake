# The Java host: the player class and a desktop host activity in a jar, and the JNI bridge that
# reaches them from a Java VM inside the process. Built only where a JDK is installed (for jni.h
# and javac); the game is not linked to the VM, which it opens at run time for --host java only.

find_package(Java 11 COMPONENTS Development)
if(Java_JAVAC_EXECUTABLE AND NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  # Take the VM from the JDK whose compiler builds the jar, not from whichever the search meets first.
  get_filename_component(_tr_javac "${Java_JAVAC_EXECUTABLE}" REALPATH)
  get_filename_component(_tr_jdk "${_tr_javac}" DIRECTORY)
  get_filename_component(JAVA_HOME "${_tr_jdk}" DIRECTORY)
endif()
find_package(JNI COMPONENTS JVM)

if(NOT (Java_Development_FOUND AND JNI_FOUND))
  message(NOTICE "Java host: no JDK with JNI found, so the Java host (--host java) and its tests "
                 "are NOT built; everything else is. Install default-jdk-headless to build it.")
  return()
endif()
message(STATUS "Java host: building with ${Java_JAVAC_EXECUTABLE} (${Java_VERSION_STRING}) and ${JAVA_JVM_LIBRARY}")

include(UseJava)
set(CMAKE_JAVA_COMPILE_FLAGS -Xlint:all)
if(TR_WERROR)
  list(APPEND CMAKE_JAVA_COMPILE_FLAGS -Werror)
endif()

file(GLOB_RECURSE TR_JAVA_HOST_SRC CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/java/main/*.java)
# Built into the staged data folder, where the game looks for it (java/tidyrooms-host.jar).
add_jar(tr_host_jar SOURCES ${TR_JAVA_HOST_SRC} OUTPUT_NAME tidyrooms-host OUTPUT_DIR ${TR_STAGE_DATA_DIR}/java)
get_target_property(TR_HOST_JAR tr_host_jar JAR_FILE)
install_jar(tr_host_jar DESTINATION ${TR_DATA_SUBDIR}/java)

file(GLOB TR_JNI_SRC CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/jni/*.cpp)
add_library(tr_platform_jni STATIC ${TR_JNI_SRC})
# The JNI headers only: the VM's library is opened with dlopen.
target_include_directories(tr_platform_jni SYSTEM PUBLIC ${JNI_INCLUDE_DIRS})
target_link_libraries(tr_platform_jni PUBLIC tr_platform PRIVATE ${CMAKE_DL_LIBS} tr_warnings)
target_compile_definitions(tr_platform_jni PUBLIC TR_HAVE_JNI=1)
add_dependencies(tr_platform_jni tr_host_jar)

if(TARGET tidyrooms_tests)
  file(GLOB_RECURSE TR_JAVA_TEST_SRC CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/java/test/*.java)
  add_jar(tr_host_test_jar SOURCES ${TR_JAVA_TEST_SRC} INCLUDE_JARS tr_host_jar OUTPUT_NAME tidyrooms-test-hosts)
  get_target_property(TR_HOST_TEST_JAR tr_host_test_jar JAR_FILE)
  target_link_libraries(tidyrooms_tests PRIVATE tr_platform_jni)
  if(TR_SANITIZE)
    # The leak checker walks each thread's thread-local blocks at exit, and clang 14's cannot walk
    # those of a library opened with dlopen on this C library (it crashes in the VM's). Linked in,
    # the VM's thread-locals are static ones it reads fine; dlopen then finds the VM already loaded.
    target_link_libraries(tidyrooms_tests PRIVATE JNI::JVM)
  endif()
  target_compile_definitions(tidyrooms_tests PRIVATE TR_JNI_TEST_CLASSPATH="${TR_HOST_JAR}:${TR_HOST_TEST_JAR}")
  add_dependencies(tidyrooms_tests tr_host_test_jar)
endif()

# The game itself can run with a Java host in process (--host java).
target_link_libraries(tr_app PUBLIC tr_platform_jni)
