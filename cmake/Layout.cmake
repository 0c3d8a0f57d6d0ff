# Where an install puts the game's data, and the same layout staged in the build tree.
#
# The program finds its data from its own place: TR_DATA_FROM_BIN is the way from the program's
# folder to the data folder in the configured layout (bin -> ../share/tidyrooms, or with
# -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games: ../share/games/tidyrooms).
# The build tree is a prefix whose programs sit at its top: the data is staged in
# <build>/TR_DATA_SUBDIR, with the rooms and the art linked to the source tree and the sounds and
# the Java host's jar built straight into it.

foreach(dir BINDIR DATADIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    file(RELATIVE_PATH _tr_rel "${CMAKE_INSTALL_PREFIX}" "${CMAKE_INSTALL_${dir}}")
    if(_tr_rel MATCHES "^\\.\\.")
      message(FATAL_ERROR "CMAKE_INSTALL_${dir} (${CMAKE_INSTALL_${dir}}) must lie inside CMAKE_INSTALL_PREFIX "
                          "(${CMAKE_INSTALL_PREFIX}), so that the installed game can be moved with its prefix")
    endif()
    set(_tr_${dir} "${_tr_rel}")
  else()
    set(_tr_${dir} "${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()

set(TR_DATA_SUBDIR "${_tr_DATADIR}/tidyrooms")
file(RELATIVE_PATH TR_DATA_FROM_BIN "/prefix/${_tr_BINDIR}" "/prefix/${TR_DATA_SUBDIR}")
set(TR_STAGE_DATA_DIR "${CMAKE_BINARY_DIR}/${TR_DATA_SUBDIR}")

file(MAKE_DIRECTORY "${TR_STAGE_DATA_DIR}")
foreach(part rooms art icon)
  if(NOT EXISTS "${TR_STAGE_DATA_DIR}/${part}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/assets/${part}" "${TR_STAGE_DATA_DIR}/${part}" SYMBOLIC)
  endif()
endforeach()
