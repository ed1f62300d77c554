# Version information for executables: what a Windows version resource carries (file version,
# translation list, a string table with "FileDescription"). Windows builds compile it as a
# VERSIONINFO resource; elsewhere the tool qor_version_block writes the same block and objcopy
# adds it to the linked file as the section ".qorversion". The plug-in library reads it from the
# executable that loads it, so every host needs it.
#
#   qor_stamp_version(<target> DESCRIPTION <text> VERSION <major.minor.release.build>
#                     [TRANSLATION <language> <codepage>]    default 0409 04E4
#                     [STRING_TABLE <language> <codepage>]   default: the translation's
#                     [NO_TRANSLATION_LIST] [NO_STRING_TABLE])
#   qor_stamp_version(<target> NONE)                         leaves the target without any
#
# Language and code page are four hexadecimal digits each. The global property
# QOR_VERSION_BLOCK_TOOL names the executable target of the tool (not needed under Windows).
# This file is installed with the CMake package QorPlugin.

function(qor_stamp_version target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "NONE;NO_TRANSLATION_LIST;NO_STRING_TABLE"
    "DESCRIPTION;VERSION" "TRANSLATION;STRING_TABLE")
  if(ARG_NONE)
    return()
  endif()
  if(NOT DEFINED ARG_DESCRIPTION OR NOT ARG_VERSION)
    message(FATAL_ERROR "qor_stamp_version(${target}): DESCRIPTION and VERSION are required")
  endif()
  if(NOT ARG_TRANSLATION)
    set(ARG_TRANSLATION 0409 04E4)
  endif()
  if(NOT ARG_STRING_TABLE)
    set(ARG_STRING_TABLE ${ARG_TRANSLATION})
  endif()

  if(WIN32)
    _qor_version_resource(${target})
    return()
  endif()

  set(block_args --description "${ARG_DESCRIPTION}" --version ${ARG_VERSION}
    --translation ${ARG_TRANSLATION} --string-table ${ARG_STRING_TABLE})
  if(ARG_NO_TRANSLATION_LIST)
    list(APPEND block_args --no-translation-list)
  endif()
  if(ARG_NO_STRING_TABLE)
    list(APPEND block_args --no-string-table)
  endif()
  get_property(tool GLOBAL PROPERTY QOR_VERSION_BLOCK_TOOL)
  if(NOT TARGET "${tool}")
    message(FATAL_ERROR "qor_stamp_version(${target}): the tool qor_version_block is missing")
  endif()
  get_target_property(tool_is_imported ${tool} IMPORTED)
  if(NOT tool_is_imported)
    add_dependencies(${target} ${tool})
  endif()
  set(block ${CMAKE_CURRENT_BINARY_DIR}/${target}.qorversion)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND $<TARGET_FILE:${tool}> --output ${block} ${block_args}
    COMMAND ${CMAKE_OBJCOPY} --add-section .qorversion=${block}
            --set-section-flags .qorversion=readonly $<TARGET_FILE:${target}>
    COMMENT "Stamping ${target} with version information"
    VERBATIM)
endfunction()

# The same information as a VERSIONINFO resource compiled into the Windows executable.
function(_qor_version_resource target)
  string(REPLACE "." "," numeric_version "${ARG_VERSION}")
  list(JOIN ARG_STRING_TABLE "" table_key)
  list(GET ARG_TRANSLATION 0 language)
  list(GET ARG_TRANSLATION 1 codepage)
  set(rc "1 VERSIONINFO\nFILEVERSION ${numeric_version}\nPRODUCTVERSION ${numeric_version}\n")
  string(APPEND rc "BEGIN\n")
  if(NOT ARG_NO_STRING_TABLE)
    string(APPEND rc "  BLOCK \"StringFileInfo\"\n  BEGIN\n    BLOCK \"${table_key}\"\n"
      "    BEGIN\n      VALUE \"FileDescription\", \"${ARG_DESCRIPTION}\"\n"
      "      VALUE \"FileVersion\", \"${ARG_VERSION}\"\n    END\n  END\n")
  endif()
  if(NOT ARG_NO_TRANSLATION_LIST)
    string(APPEND rc "  BLOCK \"VarFileInfo\"\n  BEGIN\n"
      "    VALUE \"Translation\", 0x${language}, 0x${codepage}\n  END\n")
  endif()
  string(APPEND rc "END\n")
  set(rc_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  file(GENERATE OUTPUT ${rc_file} CONTENT "${rc}")
  target_sources(${target} PRIVATE ${rc_file})
endfunction()
