# Copies the shipped files beside the executable. A file already there is the teacher's own
# (libraries reworded, the record file adopted) and is never overwritten by a rebuild.
file(GLOB_RECURSE VELMORA_SHIPPED_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
add_custom_target(shipped_files ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/data -DDEST_DIR=${VELMORA_PROGRAM_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/CopyShippedFiles.cmake
  SOURCES ${VELMORA_SHIPPED_FILES}
  COMMENT "Placing the shipped files beside the executable")
add_dependencies(velmora shipped_files)
