# The Java host: the player class and a desktop host activity in a jar, and the JNI bridge that
# reaches them from a Java VM inside the process. Built when TR_JAVA is ON (the default), which needs
# a JDK (for jni.h and javac); the game is not linked to the VM, which it opens at run time for
# --host java only.

if(NOT TR_JAVA)
  message(STATUS "Java host: off (TR_JAVA=OFF), so --host java and its tests are not built")
  return()
endif()

find_package(Java 11 COMPONENTS Development)
if(Java_JAVAC_EXECUTABLE AND NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  # Take the VM from the JDK whose compiler builds the jar, not from whichever the search meets first.
  get_filename_component(_tr_javac "${Java_JAVAC_EXECUTABLE}" REALPATH)
  get_filename_component(_tr_jdk "${_tr_javac}" DIRECTORY)
  get_filename_component(JAVA_HOME "${_tr_jdk}" DIRECTORY)
endif()
find_package(JNI COMPONENTS JVM)

if(NOT (Java_Development_FOUND AND JNI_FOUND))
  message(FATAL_ERROR "Java host: TR_JAVA is ON but no JDK with JNI was found. Install one "
                      "(tools/install-deps --jni installs default-jdk-headless), or configure with "
                      "-DTR_JAVA=OFF to build the game without --host java.")
endif()
message(STATUS "Java host: building with ${Java_JAVAC_EXECUTABLE} (${Java_VERSION_STRING}) and ${JAVA_JVM_LIBRARY}")

# The jar's entries carry one date, not the time of the build (see cmake/HostJar.cmake). The jar
# tool takes that date from JDK 17 on; a package build, which must come out the same every time,
# needs it.
execute_process(COMMAND "${Java_JAR_EXECUTABLE}" --help OUTPUT_VARIABLE _tr_jar_help ERROR_VARIABLE _tr_jar_help)
if(_tr_jar_help MATCHES "--date")
  set(TR_JAR_FIXED_DATE ON)
else()
  set(TR_JAR_FIXED_DATE OFF)
  if(TR_PACKAGE)
    message(FATAL_ERROR "Java host: ${Java_JAR_EXECUTABLE} has no --date option, so the package's jar "
                        "would carry the time of the build. Build the package with JDK 17 or later.")
  endif()
  message(NOTICE "Java host: ${Java_JAR_EXECUTABLE} has no --date option: the jar's entries carry the time of the build")
endif()

include(UseJava)
set(CMAKE_JAVA_COMPILE_FLAGS -Xlint:all)
if(TR_WERROR)
  list(APPEND CMAKE_JAVA_COMPILE_FLAGS -Werror)
endif()

file(GLOB_RECURSE TR_JAVA_HOST_SRC CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/java/main/*.java)
# Built into the staged data folder, where the game looks for it (java/tidyrooms-host.jar).
set(TR_HOST_JAR ${TR_STAGE_DATA_DIR}/java/tidyrooms-host.jar)
add_custom_command(OUTPUT ${TR_HOST_JAR}
  COMMAND ${CMAKE_COMMAND} "-DJAVAC=${Java_JAVAC_EXECUTABLE}" "-DJAR=${Java_JAR_EXECUTABLE}"
          "-DFLAGS=${CMAKE_JAVA_COMPILE_FLAGS}" "-DSOURCES=${TR_JAVA_HOST_SRC}"
          "-DCLASSES=${CMAKE_CURRENT_BINARY_DIR}/tr_host_classes" "-DOUTPUT=${TR_HOST_JAR}"
          "-DFIXED_DATE=${TR_JAR_FIXED_DATE}" -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/HostJar.cmake
  DEPENDS ${TR_JAVA_HOST_SRC} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/HostJar.cmake
  COMMENT "Building the Java host's jar"
  VERBATIM)
add_custom_target(tr_host_jar ALL DEPENDS ${TR_HOST_JAR})
install(FILES ${TR_HOST_JAR} DESTINATION ${TR_DATA_SUBDIR}/java)

file(GLOB TR_JNI_SRC CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/jni/*.cpp)
add_library(tr_platform_jni STATIC ${TR_JNI_SRC})
# The JNI headers only: the VM's library is opened with dlopen.
target_include_directories(tr_platform_jni SYSTEM PUBLIC ${JNI_INCLUDE_DIRS})
target_link_libraries(tr_platform_jni PUBLIC tr_platform PRIVATE ${CMAKE_DL_LIBS} tr_warnings)
target_compile_definitions(tr_platform_jni PUBLIC TR_HAVE_JNI=1)
add_dependencies(tr_platform_jni tr_host_jar)

if(TARGET tidyrooms_tests)
  file(GLOB_RECURSE TR_JAVA_TEST_SRC CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/java/test/*.java)
  add_jar(tr_host_test_jar SOURCES ${TR_JAVA_TEST_SRC} INCLUDE_JARS ${TR_HOST_JAR} OUTPUT_NAME tidyrooms-test-hosts)
  add_dependencies(tr_host_test_jar tr_host_jar)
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
