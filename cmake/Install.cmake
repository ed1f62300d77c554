# What `cmake --install` puts into a prefix for host developers: the plug-in library, qorhost,
# the contract headers under include/QorPlugin/, the CMake package QorPlugin (the contract as an
# imported header-only target and qor_stamp_version), a pkg-config file, the example host and
# the host developer's guide; on Linux also qor_version_block, which qor_stamp_version runs.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(WIN32)
  # Hosts load lHarbel.dll at run time and never link it: no import library.
  install(PROGRAMS $<TARGET_FILE:lHarbel> DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(QORPLUGIN_LIBRARY_FILE ${CMAKE_INSTALL_BINDIR}/lHarbel.dll)
  set(QORPLUGIN_DOC_DIR .)
else()
  install(TARGETS lHarbel LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(TARGETS qor_version_block RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(QORPLUGIN_LIBRARY_FILE ${CMAKE_INSTALL_LIBDIR}/liblHarbel.so)
  set(QORPLUGIN_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
endif()
install(TARGETS qorhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/plugin/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/QorPlugin
  FILES_MATCHING PATTERN "*.h")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/minimal-host
  DESTINATION ${QORPLUGIN_DOC_DIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/doc/host-guide.md DESTINATION ${QORPLUGIN_DOC_DIR})

set(QORPLUGIN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QorPlugin)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/sdk/QorPluginConfig.cmake.in
  ${CMAKE_BINARY_DIR}/sdk/QorPluginConfig.cmake
  INSTALL_DESTINATION ${QORPLUGIN_CMAKE_DIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_BINDIR QORPLUGIN_LIBRARY_FILE)
# The headers are the same for every target system, so any 32- or 64-bit host may use them.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/sdk/QorPluginConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${CMAKE_BINARY_DIR}/sdk/QorPluginConfig.cmake
  ${CMAKE_BINARY_DIR}/sdk/QorPluginConfigVersion.cmake
  ${CMAKE_CURRENT_LIST_DIR}/QorPluginStampVersion.cmake
  DESTINATION ${QORPLUGIN_CMAKE_DIR})

# Read when configuring: a new contract version configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/plugin/Unit_PluginVersion.h)
file(STRINGS ${PROJECT_SOURCE_DIR}/src/plugin/Unit_PluginVersion.h contract_numbers
  REGEX "^#define QOR_PLUGIN_CONTRACT_VERSION_(MAJOR|MINOR) ")
string(REGEX REPLACE "[^;]* ([0-9]+);[^;]* ([0-9]+)" "\\1.\\2" QORPLUGIN_CONTRACT_VERSION
  "${contract_numbers}")
file(RELATIVE_PATH QORPLUGIN_PC_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" QORPLUGIN_PC_PREFIX "${QORPLUGIN_PC_PREFIX}")
set(QORPLUGIN_PC_LIBS "")
if(WIN32)
  set(QORPLUGIN_PC_LIBS -loleaut32)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/sdk/QorPlugin.pc.in ${CMAKE_BINARY_DIR}/sdk/QorPlugin.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/sdk/QorPlugin.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
