# Every case of a GoogleTest program as a CTest test of its own, named as GoogleTest names it
# (Prefix/Suite.Test/case), so that `ctest -R <name>` runs just those cases in every ring:
#
#   add_test_entries(target [ONLY suite.*] [EXCLUDE suite.* ...] [LAUNCHER command ...]
#                    [PROPERTIES name value ...])
#
# The cases are listed when CTest reads the tests (the program run with --gtest_list_tests,
# under the target's cross-compiling emulator when it has one: Wine for the Windows builds),
# and again only once the program is newer than the list, so a build itself runs nothing.
# Each case then runs alone, under the emulator in a prefix of its own. A case that calls
# GTEST_SKIP counts as skipped. ONLY and EXCLUDE take GoogleTest filter patterns: the cases
# given entries (all unless ONLY) and those left to entries of their own. LAUNCHER runs each
# case in place of the emulator, given the program and its filter.
#
# CMake's gtest_discover_tests is not used: it rewrites the names of parameterised cases from
# their printed parameters (3.25 turns a named typed suite into
# "Suite.Test<Prefix/Name.  # TypeParam = ...>", and a parameter holding a semicolon into a
# list), and so `-R` and the results would not carry the names the cases are given.
set(_test_entries_lister ${CMAKE_CURRENT_LIST_DIR}/TestEntriesList.cmake)

function(add_test_entries target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ONLY" "EXCLUDE;LAUNCHER;PROPERTIES")
  get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  set(launcher "${emulator}")
  if(arg_LAUNCHER)
    set(launcher "${arg_LAUNCHER}")
  endif()
  set(filter "*")
  set(name ${target})
  if(arg_ONLY)
    set(filter "${arg_ONLY}")
    string(MAKE_C_IDENTIFIER "${target}_${arg_ONLY}" name)
  endif()
  if(arg_EXCLUDE)
    list(JOIN arg_EXCLUDE ":" exclude)
    string(APPEND filter "-${exclude}")
  endif()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_cases.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_entries.cmake)
  # Bracket arguments keep the values as they are (paths with spaces, the properties' lists).
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(program [==[$<TARGET_FILE:${target}>]==])
set(emulator [==[${emulator}]==])
set(launcher [==[${launcher}]==])
set(filter [==[${filter}]==])
set(properties [==[${arg_PROPERTIES}]==])
set(list_file [==[${list_file}]==])
set(entries_file [==[${include_file}]==])
include([==[${_test_entries_lister}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
