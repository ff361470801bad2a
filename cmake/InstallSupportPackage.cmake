# What `cmake --install` puts down for a suite's own build and installer: the static library,
# its public headers under include/InstallSupport/ (with the platform seam beside them, which
# they reach by their own folder), the two programs and the custom actions' DLL in bin/, and
# the CMake package exporting InstallSupport::InstallSupport. Internal headers, the
# simulation and the tests stay out.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/InstallSupport)

# The seam's target carries the Windows import libraries into the package.
set_target_properties(platform PROPERTIES EXPORT_NAME Platform)
# The targets' header file sets, each based on its include folder: the library's public
# headers as InstallSupport/name.h and the seam's header as InstallSupport/platform/win32.h,
# the paths they are included by in the tree and installed alike.
install(TARGETS InstallSupport platform EXPORT InstallSupportTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS AddHelpShortcut RemoveHelpShortcut RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The custom actions' DLL beside them, for a package's Binary table.
install(TARGETS HelpShortcutActions LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR})

install(EXPORT InstallSupportTargets NAMESPACE InstallSupport:: DESTINATION ${package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/InstallSupportConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/InstallSupportConfig.cmake
  INSTALL_DESTINATION ${package_dir}
  PATH_VARS CMAKE_INSTALL_BINDIR)
# Before 1.0 a minor release may change declarations; a patch release only mends behaviour.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/InstallSupportConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/InstallSupportConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/InstallSupportConfigVersion.cmake
  DESTINATION ${package_dir})
# The signing step, for a suite that builds programs of its own on the library.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/SignProgram.cmake DESTINATION ${package_dir})
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/sign-program DESTINATION ${package_dir})

# The same tree as a ZIP (cpack in the build folder).
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME InstallSupport-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_VENDOR InstallSupport)
include(CPack)
