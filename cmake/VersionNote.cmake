# qor_stamp_version() for this build: the function that hosts get with the CMake package
# QorPlugin, with the tool that writes version blocks built here.
if(NOT WIN32 AND NOT TARGET qor_version_block)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/../tools ${CMAKE_BINARY_DIR}/tools)
  set_property(GLOBAL PROPERTY QOR_VERSION_BLOCK_TOOL qor_version_block)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/QorPluginStampVersion.cmake)
