# Authenticode signing of a built Windows program, with osslsigncode, after every link:
#
#   install_support_sign_program(TARGET PKCS12 file.p12
#     [PASSWORD_ENV name]        the environment variable holding the file's password when the
#                                build runs (INSTALL_SUPPORT_SIGNING_PASSWORD unless named)
#     [DESCRIPTION text] [URL url]   shown by Windows' elevation prompt and file properties
#     [TIMESTAMP_URL url])           an RFC 3161 time-stamp server; none unless given
#
# The digest is SHA-256. The password never reaches a command line, the cache or the build
# files: the signing step reads the variable's name and takes the value from its own
# environment. With SOURCE_DATE_EPOCH set when the build is configured, it is the signing
# time, so that the same key signs the same program into the same bytes; a time stamp from a
# server makes every signature unique.
set(_install_support_sign_script ${CMAKE_CURRENT_LIST_DIR}/sign-program)

function(install_support_sign_program target)
  cmake_parse_arguments(PARSE_ARGV 1 sign "" "PKCS12;PASSWORD_ENV;DESCRIPTION;URL;TIMESTAMP_URL" "")
  if(sign_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR
      "install_support_sign_program: unknown arguments ${sign_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT sign_PKCS12)
    message(FATAL_ERROR "install_support_sign_program(${target}): PKCS12 names no file")
  endif()
  get_filename_component(pkcs12 "${sign_PKCS12}" ABSOLUTE)
  if(NOT EXISTS "${pkcs12}")
    message(FATAL_ERROR "install_support_sign_program(${target}): no PKCS#12 file ${pkcs12}")
  endif()
  if(NOT sign_PASSWORD_ENV)
    set(sign_PASSWORD_ENV INSTALL_SUPPORT_SIGNING_PASSWORD)
  endif()
  find_program(INSTALL_SUPPORT_OSSLSIGNCODE osslsigncode REQUIRED)

  set(options -pkcs12 ${pkcs12} -h sha256)
  if(sign_DESCRIPTION)
    list(APPEND options -n ${sign_DESCRIPTION})
  endif()
  if(sign_URL)
    list(APPEND options -i ${sign_URL})
  endif()
  if(sign_TIMESTAMP_URL)
    list(APPEND options -ts ${sign_TIMESTAMP_URL})
  endif()
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    list(APPEND options -time $ENV{SOURCE_DATE_EPOCH})
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${_install_support_sign_script} ${INSTALL_SUPPORT_OSSLSIGNCODE} ${sign_PASSWORD_ENV}
            $<TARGET_FILE:${target}> ${options}
    COMMENT "Signing ${target}"
    VERBATIM)
endfunction()
