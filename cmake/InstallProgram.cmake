# The program and what it ships, on every system.
install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(VELMORA_OUTPUT_MODULE)
  install(TARGETS velmora_output_module LIBRARY DESTINATION ${VELMORA_MODULE_INSTALL_DIR})
endif()
# Read-only templates: each teacher's data folder is filled from them at the first start.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${VELMORA_SHIPPED_INSTALL_DIR})
# The template database is made by the build from its text sources.
install(FILES ${VELMORA_PROGRAM_DIR}/piyu.dat DESTINATION ${VELMORA_SHIPPED_INSTALL_DIR})
