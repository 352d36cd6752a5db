# The stage folders (xiaoxue/, gaozhong/) are placed file by file too, so a folder the teacher already
# has gains only the files it lacks.
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(name IN LISTS files)
  set(dest ${DEST_DIR}/${name})
  # dezod.dat is renamed to dezod.ini at the first start: it must not come back after that.
  if(name STREQUAL "dezod.dat" AND EXISTS ${DEST_DIR}/dezod.ini)
    continue()
  endif()
  if(NOT EXISTS ${dest})
    get_filename_component(dir ${dest} DIRECTORY)
    file(COPY ${SOURCE_DIR}/${name} DESTINATION ${dir})
  endif()
endforeach()
