# A shipped program: a small static Windows program of the graphical subsystem carrying the
# shared manifest and icon (its resource script includes resources/program_resources.rc).
#
#   add_shipped_program(NAME SOURCES... RESOURCE script.rc)
#
# Shipped programs are linked with LLVM's linker, the one that fills in their load
# configuration (resources/load_configuration.cpp): clang's driver runs it for -fuse-ld=lld;
# under gcc, whose mingw-w64 driver always runs GNU ld, cmake/link-with-lld hands the link to
# clang. ld.lld is looked for here so that a machine without it fails when the build is
# configured rather than at the first link.
find_program(SHIPPED_PROGRAM_LLD ld.lld REQUIRED)
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  find_program(SHIPPED_PROGRAM_CLANG clang++ REQUIRED)
endif()
function(add_shipped_program name)
  cmake_parse_arguments(PARSE_ARGV 1 program "" "RESOURCE" "")
  add_executable(${name} WIN32 ${program_UNPARSED_ARGUMENTS} ${program_RESOURCE})

  # The shared manifest and icon, found by the resource compiler on its include path.
  target_include_directories(${name} PRIVATE $<$<COMPILE_LANGUAGE:RC>:${PROGRAM_RESOURCE_DIRS}>)
  set_source_files_properties(${program_RESOURCE} PROPERTIES
    OBJECT_DEPENDS "${PROGRAM_RESOURCE_DEPENDS}")
  add_dependencies(${name} program_icon)

  # Small and self-contained: no exceptions or type information, unused sections dropped,
  # symbols stripped, the runtime linked in.
  target_compile_options(${name} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Os -fno-exceptions -fno-rtti -ffunction-sections -fdata-sections
    ${PROJECT_WARNINGS}>)
  target_link_options(${name} PRIVATE -static -mwindows -Wl,--gc-sections -s)

  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/resources/load_configuration.cpp)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_link_options(${name} PRIVATE -fuse-ld=lld)
  else()
    set_target_properties(${name} PROPERTIES
      CXX_LINKER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/link-with-lld;${SHIPPED_PROGRAM_CLANG}")
  endif()
endfunction()
