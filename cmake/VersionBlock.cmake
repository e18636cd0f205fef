# Encodes the version block that the build attaches to the executable, as the text of a C++
# initializer list of bytes. The layout is the one src/version/version_block.h reads:
# records of
#   key length (2 bytes, little-endian), value length (2 bytes, little-endian), key, value
# where the key is the value's full look-up path such as "\StringFileInfo\040904b0\ProductVersion".

# Sets `out_var` to the list of the `width` bytes of `number`, least significant first.
function(tarnwick_little_endian_bytes out_var number width)
  set(bytes "")
  math(EXPR last "${width} - 1")
  foreach(index RANGE 0 ${last})
    math(EXPR byte "(${number} >> (8 * ${index})) & 0xFF" OUTPUT_FORMAT HEXADECIMAL)
    string(REGEX REPLACE "^0x(.)$" "0x0\\1" byte "${byte}")
    list(APPEND bytes ${byte})
  endforeach()
  set(${out_var} ${bytes} PARENT_SCOPE)
endfunction()

# Sets `out_var` to the list of the bytes of `text`, exactly as CMake holds them.
function(tarnwick_text_bytes out_var text)
  string(HEX "${text}" hex)
  string(REGEX MATCHALL "[0-9a-f][0-9a-f]" pairs "${hex}")
  list(TRANSFORM pairs PREPEND "0x")
  set(${out_var} ${pairs} PARENT_SCOPE)
endfunction()

# Appends to the list `block_var` the record of `key` whose value is the remaining arguments,
# a list of bytes.
function(tarnwick_append_record block_var key)
  set(value ${ARGN})
  tarnwick_text_bytes(key_bytes "${key}")
  list(LENGTH key_bytes key_length)
  list(LENGTH value value_length)
  if(key_length GREATER 65535 OR value_length GREATER 65535)
    message(FATAL_ERROR "Version block record \"${key}\" does not fit in 16-bit lengths")
  endif()
  tarnwick_little_endian_bytes(key_length_bytes ${key_length} 2)
  tarnwick_little_endian_bytes(value_length_bytes ${value_length} 2)
  set(${block_var} ${${block_var}} ${key_length_bytes} ${value_length_bytes} ${key_bytes} ${value}
      PARENT_SCOPE)
endfunction()

# Appends the record of a string value; the stored value ends with a NUL byte.
function(tarnwick_append_string_record block_var key text)
  tarnwick_text_bytes(text_bytes "${text}")
  set(block ${${block_var}})
  tarnwick_append_record(block "${key}" ${text_bytes} 0x00)
  set(${block_var} ${block} PARENT_SCOPE)
endfunction()

# Sets `out_var` to the block for the current project's version, as C++ initializer text.
#   LANGUAGE, CODE_PAGE    the one translation, which also keys the string table
#   FILE_TYPE              the file type word of the fixed part (1: an application)
#   STRINGS key value ...  the string table, in this order
function(tarnwick_version_block out_var)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "LANGUAGE;CODE_PAGE;FILE_TYPE" "STRINGS")
  list(LENGTH ARG_STRINGS string_count)
  math(EXPR odd "${string_count} % 2")
  if(odd)
    message(FATAL_ERROR "tarnwick_version_block: STRINGS needs key and value pairs")
  endif()

  # Fixed part: signature, file version and product version as four 16-bit words each, file
  # type. A version with fewer than four numbers counts the missing ones as 0.
  tarnwick_little_endian_bytes(fixed 0xFEEF04BD 4)
  set(version_words "")
  foreach(component MAJOR MINOR PATCH TWEAK)
    set(number "${PROJECT_VERSION_${component}}")
    if(number STREQUAL "")
      set(number 0)
    endif()
    tarnwick_little_endian_bytes(word ${number} 2)
    list(APPEND version_words ${word})
  endforeach()
  tarnwick_little_endian_bytes(file_type ${ARG_FILE_TYPE} 2)
  list(APPEND fixed ${version_words} ${version_words} ${file_type})

  set(block "")
  tarnwick_append_record(block "\\" ${fixed})
  tarnwick_little_endian_bytes(language ${ARG_LANGUAGE} 2)
  tarnwick_little_endian_bytes(code_page ${ARG_CODE_PAGE} 2)
  tarnwick_append_record(block "\\VarFileInfo\\Translation" ${language} ${code_page})

  math(EXPR table_number "(${ARG_LANGUAGE} << 16) | ${ARG_CODE_PAGE}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${table_number}" 2 -1 table)
  string(TOLOWER "${table}" table)
  string(LENGTH "${table}" table_length)
  while(table_length LESS 8)
    string(PREPEND table "0")
    math(EXPR table_length "${table_length} + 1")
  endwhile()

  math(EXPR last_pair "${string_count} / 2 - 1")
  foreach(pair RANGE 0 ${last_pair})
    math(EXPR key_index "${pair} * 2")
    math(EXPR value_index "${key_index} + 1")
    list(GET ARG_STRINGS ${key_index} key)
    list(GET ARG_STRINGS ${value_index} value)
    tarnwick_append_string_record(block "\\StringFileInfo\\${table}\\${key}" "${value}")
  endforeach()

  # Twelve bytes to a line keeps the generated source readable.
  set(text "")
  set(column 0)
  foreach(byte IN LISTS block)
    if(column EQUAL 0)
      string(APPEND text "\n   ")
    endif()
    string(APPEND text " ${byte},")
    math(EXPR column "(${column} + 1) % 12")
  endforeach()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()
