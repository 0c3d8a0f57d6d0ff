# Compiles the Java host and packs it into a jar that comes out the same byte for byte from the same
# sources: the classes are added in a sorted order, and every entry carries one date, that of
# SOURCE_DATE_EPOCH when it is set (a package build sets it to the last commit's time), else a fixed
# one. Run by the build: cmake -DJAVAC= -DJAR= -DFLAGS= -DSOURCES= -DCLASSES= -DOUTPUT= -DFIXED_DATE=
# -P HostJar.cmake

file(REMOVE_RECURSE "${CLASSES}")
file(MAKE_DIRECTORY "${CLASSES}")
execute_process(COMMAND "${JAVAC}" ${FLAGS} -d "${CLASSES}" ${SOURCES} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "javac failed")
endif()

file(GLOB_RECURSE classes LIST_DIRECTORIES false RELATIVE "${CLASSES}" "${CLASSES}/*")
list(SORT classes)
string(REPLACE ";" "\n" list "${classes}")
file(WRITE "${CLASSES}.list" "${list}\n")

set(date_option)
if(FIXED_DATE)
  # The zip format's dates start at 1980 (the jar tool takes 1980-01-01T00:00:02Z and later).
  set(epoch 315532802)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
      message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a whole number of seconds (got '$ENV{SOURCE_DATE_EPOCH}')")
    endif()
    if("$ENV{SOURCE_DATE_EPOCH}" GREATER epoch)
      set(epoch "$ENV{SOURCE_DATE_EPOCH}")
    endif()
  endif()
  # string(TIMESTAMP) formats SOURCE_DATE_EPOCH when it is set.
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  string(TIMESTAMP date "%Y-%m-%dT%H:%M:%SZ" UTC)
  set(date_option "--date=${date}")
endif()

# Written beside the target and renamed, so that a failed run leaves no half jar for the game.
file(REMOVE "${OUTPUT}.tmp")
execute_process(COMMAND "${JAR}" --create --file "${OUTPUT}.tmp" ${date_option} "@${CLASSES}.list"
                WORKING_DIRECTORY "${CLASSES}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE "${OUTPUT}.tmp")
  message(FATAL_ERROR "jar failed")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
