# A shipped program: a small static Windows program of the graphical subsystem carrying the
# shared manifest and icon (its resource script includes resources/program_resources.rc), or
# a DLL that another program loads (the custom actions), built the same way.
#
#   add_shipped_program(NAME SOURCES... RESOURCE script.rc [SIGNED])
#   add_shipped_program(NAME SOURCES... file.def LIBRARY [SIGNED])
#
# LIBRARY: a DLL named NAME.dll that exports what its module-definition file names; a
# module, so that no import library is made (nobody links against it: it is loaded).
# SIGNED: signed after every link when INSTALL_SUPPORT_SIGNING_PKCS12 names a key
# (cmake/SignProgram.cmake).
#
# Shipped programs are linked with LLVM's linker, the one that fills in their load
# configuration (resources/load_configuration.cpp): clang's driver runs it for -fuse-ld=lld;
# under gcc, whose mingw-w64 driver always runs GNU ld, cmake/link-with-lld hands the link to
# clang. ld.lld is looked for here so that a machine without it fails when the build is
# configured rather than at the first link.
include(${CMAKE_CURRENT_LIST_DIR}/SignProgram.cmake)
find_program(SHIPPED_PROGRAM_LLD ld.lld REQUIRED)
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  find_program(SHIPPED_PROGRAM_CLANG clang++ REQUIRED)
endif()
# The header's time stamp is the one field by which two links of the same objects differ. It
# is SOURCE_DATE_EPOCH when that is set at configuration, otherwise 0: the loader reads it
# for nothing (the programs bind no imports and carry no debug directory), and a signature
# covers it as it covers any other header byte.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(SHIPPED_PROGRAM_TIME_STAMP -Wl,--Xlink=/timestamp:$ENV{SOURCE_DATE_EPOCH})
else()
  set(SHIPPED_PROGRAM_TIME_STAMP -Wl,--no-insert-timestamp)
endif()
function(add_shipped_program name)
  cmake_parse_arguments(PARSE_ARGV 1 program "SIGNED;LIBRARY" "RESOURCE" "")
  if(program_LIBRARY)
    add_library(${name} MODULE ${program_UNPARSED_ARGUMENTS})
    set_target_properties(${name} PROPERTIES PREFIX "")
    target_link_libraries(${name} PRIVATE install_support_rules)
  else()
    add_executable(${name} WIN32 ${program_UNPARSED_ARGUMENTS} ${program_RESOURCE})
    target_link_options(${name} PRIVATE -mwindows)
    # The shared manifest and icon, found by the resource compiler on its include path.
    target_link_libraries(${name} PRIVATE program_resources install_support_rules)
    get_target_property(resource_files program_resources INSTALL_SUPPORT_RESOURCE_FILES)
    set_source_files_properties(${program_RESOURCE} PROPERTIES OBJECT_DEPENDS
      "${resource_files}")
  endif()

  # Small and self-contained: optimised for size, no exceptions or type information
  # (cmake/BuildRules.cmake), unused sections dropped, symbols stripped, the runtime linked in.
  set_target_properties(${name} PROPERTIES INSTALL_SUPPORT_SHIPPED_CODE ON)
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Os>)
  target_link_options(${name} PRIVATE -static -Wl,--gc-sections -s
    ${SHIPPED_PROGRAM_TIME_STAMP})

  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/resources/load_configuration.cpp)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_link_options(${name} PRIVATE -fuse-ld=lld)
  else()
    set_target_properties(${name} PROPERTIES
      CXX_LINKER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/link-with-lld;${SHIPPED_PROGRAM_CLANG}")
  endif()

  if(program_SIGNED AND INSTALL_SUPPORT_SIGNING_PKCS12)
    install_support_sign_program(${name} PKCS12 ${INSTALL_SUPPORT_SIGNING_PKCS12}
      DESCRIPTION "${INSTALL_SUPPORT_SIGNING_DESCRIPTION}" URL "${INSTALL_SUPPORT_SIGNING_URL}"
      TIMESTAMP_URL "${INSTALL_SUPPORT_SIGNING_TIMESTAMP_URL}")
  endif()
endfunction()
