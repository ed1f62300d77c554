# Packages of what cmake/Install.cmake installs: a .deb under Linux, a .zip of the Windows build.
#   cpack --config <build>/CPackConfig.cmake      (scripts/check-packages.sh builds and checks them)
set(CPACK_PACKAGE_NAME lharbel)
set(CPACK_PACKAGE_VENDOR "lHarbel developers")
set(CPACK_PACKAGE_CONTACT "lHarbel developers <lharbel@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Billing-file plug-in library for a meter-reading application, its reference host and SDK")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)  # the version section survives: strip leaves it alone
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_PACKAGE_FILE_NAME lHarbel-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION libs)
  # Depends: from the libraries that the installed binaries link (libc, libstdc++, SQLite).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}
 liblHarbel.so is loaded by the host at run time; qorhost is the reference host. The package
 also holds the plug-in contract's headers, its CMake package QorPlugin, a pkg-config file,
 qor_version_block and an example host.")
endif()
include(CPack)
