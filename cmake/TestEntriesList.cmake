# Read by CTest with the tests (TestEntries.cmake writes the include that sets program,
# emulator, launcher, filter, properties, list_file and entries_file): lists the program's
# cases when the list is missing or older than the program or than the include (whose filter
# and properties it was made with), then adds each case as a test.
if(NOT EXISTS "${list_file}" OR "${program}" IS_NEWER_THAN "${list_file}"
   OR "${entries_file}" IS_NEWER_THAN "${list_file}")
  execute_process(COMMAND ${emulator} "${program}" --gtest_list_tests "--gtest_filter=${filter}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 300)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${program} failed (${result}):\n${listing}${errors}")
  endif()

  # The listing names a suite on a line of its own ("Prefix/Suite.") and each of its cases
  # indented below it; what follows "#" is a printed parameter, which no name holds. The
  # parameters go before the text is split, as they may hold what CMake's lists take apart
  # (semicolons, brackets).
  string(REGEX REPLACE "#[^\n]*" "" listing "${listing}")
  string(REGEX REPLACE "[][;\r]" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(command "")
  foreach(word ${launcher} "${program}")
    string(APPEND command " [==[${word}]==]")
  endforeach()
  set(quoted_properties "")
  foreach(word ${properties})
    string(APPEND quoted_properties " [==[${word}]==]")
  endforeach()
  set(entries "")
  set(suite "")
  set(count 0)
  foreach(line ${lines})
    if(line MATCHES "^([A-Za-z0-9_/]+)\\. *$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(suite AND line MATCHES "^  +([A-Za-z0-9_/]+) *$")
      set(name "${suite}.${CMAKE_MATCH_1}")
      # A case named by its place in its table changes name when a case is put before it.
      if(name MATCHES "/[0-9]+(\\.|$)")
        message(FATAL_ERROR "${name} is named by its index: give its table a name "
          "generator (tests/support/case_names.h)")
      endif()
      string(APPEND entries
        "add_test([==[${name}]==]${command} [==[--gtest_filter=${name}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES"
        " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]${quoted_properties})\n")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  if(count EQUAL 0)
    message(FATAL_ERROR "${program} lists no cases:\n${listing}${errors}")
  endif()
  file(WRITE "${list_file}.new" "${entries}")
  file(RENAME "${list_file}.new" "${list_file}")
endif()
include("${list_file}")
