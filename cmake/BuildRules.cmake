# The rules every target of the project's own code is built by, on one interface target that
# each of them links privately:
#
#   target_link_libraries(name PRIVATE install_support_rules)
#
# - the warnings of INSTALL_SUPPORT_WARNINGS (C and C++ only: the resource compiler takes
#   none of them);
# - Windows' names in their wide forms (UNICODE, _UNICODE), as the library's headers declare
#   them;
# - for code that ends up in the shipped programs (the target property
#   INSTALL_SUPPORT_SHIPPED_CODE set), built for Windows: no exceptions or type information,
#   which would pull the C++ runtime's machinery in, and a section per function and object, so
#   that the linker can drop what is not called. The native build keeps both: the tests there
#   run the same code under the sanitizers.
set(INSTALL_SUPPORT_WARNINGS "-Wall;-Wextra;-Werror" CACHE STRING
  "Warning flags of the project's own code")

add_library(install_support_rules INTERFACE)
target_compile_definitions(install_support_rules INTERFACE UNICODE _UNICODE)
target_compile_options(install_support_rules INTERFACE
  "$<$<COMPILE_LANGUAGE:C,CXX>:${INSTALL_SUPPORT_WARNINGS}>"
  "$<$<AND:$<PLATFORM_ID:Windows>,$<COMPILE_LANGUAGE:CXX>,$<BOOL:$<TARGET_PROPERTY:INSTALL_SUPPORT_SHIPPED_CODE>>>:-fno-exceptions;-fno-rtti;-ffunction-sections;-fdata-sections>")
