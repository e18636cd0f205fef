# third_party_notices(VARIABLE COMPILER BOOST_HEADERS_DIR LIBRARY...): sets VARIABLE to the
# notices of what a static link put into the program, from the copyright files of the Debian
# packages the build took it from: for each LIBRARY (a file name the compiler finds, such as
# libstdc++.a, or a file's absolute path) its package's whole copyright file, once for packages
# that share one; then the part of Boost's copyright file that covers Boost.Program_options
# (program_options_copyright.awk).
# Included by the scripts that make the Windows zip and the portable Linux tarball.

# run(VARIABLE COMMAND...): runs the command, stops on failure, and sets VARIABLE to its output.
function(run variable)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  set(${variable} "${output}" PARENT_SCOPE)
endfunction()

# debian_package(VARIABLE ROOT_VARIABLE FILE): sets VARIABLE to the Debian package that FILE is
# of, and ROOT_VARIABLE to where that package's files are: nothing for a package dpkg installed,
# the folder a .deb was unpacked into for a file of one (dpkg-deb -x, with its control file in
# DEBIAN/ there, as scripts/steps/glibc unpacks glibc's).
function(debian_package variable root_variable file)
  set(folder ${file})
  while(NOT folder STREQUAL "/")
    get_filename_component(folder ${folder} DIRECTORY)
    if(EXISTS ${folder}/DEBIAN/control)
      file(STRINGS ${folder}/DEBIAN/control owner REGEX "^Package: ")
      string(REGEX REPLACE "^Package: " "" owner "${owner}")
      set(${variable} ${owner} PARENT_SCOPE)
      set(${root_variable} ${folder} PARENT_SCOPE)
      return()
    endif()
  endwhile()
  run(owner dpkg-query -S ${file})
  string(REGEX REPLACE ":.*" "" owner "${owner}")
  set(${variable} ${owner} PARENT_SCOPE)
  set(${root_variable} "" PARENT_SCOPE)
endfunction()

function(third_party_notices variable compiler boost_headers_dir)
  set(notices "")
  set(copyrights "")
  foreach(library IN LISTS ARGN)
    set(path ${library})
    if(NOT IS_ABSOLUTE ${library})
      run(path ${compiler} -print-file-name=${library})
    endif()
    file(REAL_PATH ${path} path)
    debian_package(package root ${path})
    # Named as installed, wherever it was read: the notices are the same in any build folder.
    file(REAL_PATH ${root}/usr/share/doc/${package}/copyright read)
    string(REPLACE "${root}/" "/" copyright ${read})
    string(MD5 key ${copyright})
    set(read_${key} ${read})
    list(APPEND copyrights ${copyright})
    if(NOT package IN_LIST packages_${key})
      list(APPEND packages_${key} ${package})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES copyrights)
  list(SORT copyrights)
  foreach(copyright IN LISTS copyrights)
    string(MD5 key ${copyright})
    list(JOIN packages_${key} " " packages)
    file(READ ${read_${key}} text)
    string(APPEND notices "\n\n===== Debian packages ${packages}: ${copyright} =====\n\n${text}")
  endforeach()
  debian_package(package root ${boost_headers_dir}/version.hpp)
  set(copyright /usr/share/doc/${package}/copyright)
  execute_process(COMMAND awk -f ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/program_options_copyright.awk
                          ${copyright} ${copyright} OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
  string(APPEND notices "\n\n===== Boost.Program_options, from Debian package ${package}: \
${copyright} =====\n\n${text}")
  set(${variable} "${notices}" PARENT_SCOPE)
endfunction()
