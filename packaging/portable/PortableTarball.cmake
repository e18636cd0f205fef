# Makes the portable Linux tarball (packaging/portable/CMakeLists.txt runs it at build time):
#   cmake -DTARBALL=<tarball> -DPROGRAM=<Tarnwick> -DSTRIP=<strip> -DREADELF=<readelf>
#         -DCOMPILER=<g++> -DLIBC=<libc.a> -DVERSION=<version> -DPROCESSOR=<x86_64|aarch64>
#         -DREADME=<template> -DNOTICES=<template> -DLICENSE=<text> -DFILES=<files> -DBOOST_HEADERS_DIR=<dir>
#         -DSTAGING=<dir> -P PortableTarball.cmake
# The tarball holds one folder, named as the tarball without .tar.gz, listed first, then its files
# by name; every entry has the time of SOURCE_DATE_EPOCH (else now), owner and group 0, mode 755
# (the folder, the program) or 644, and gzip records no name or time, so that every build of one
# commit gives the same bytes. README.txt and THIRD-PARTY-NOTICES.txt are filled in from the
# program (the oldest kernel it runs on) and the Debian packages it was linked from.

cmake_minimum_required(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/../ThirdPartyNotices.cmake)

get_filename_component(tarball_dir ${TARBALL} DIRECTORY)
get_filename_component(folder ${TARBALL} NAME)
string(REGEX REPLACE "\\.tar\\.gz$" "" folder ${folder})
file(REMOVE_RECURSE ${STAGING})
file(MAKE_DIRECTORY ${STAGING}/${folder})
run(ignored ${STRIP} -o ${STAGING}/${folder}/Tarnwick ${PROGRAM})

# The oldest kernel the program runs on is glibc's, which it notes in the program (the ABI tag).
run(notes ${READELF} -n ${PROGRAM})
if(NOT notes MATCHES "OS: Linux, ABI: ([0-9.]+)")
  message(FATAL_ERROR "${PROGRAM} names no oldest Linux kernel (readelf -n)")
endif()
string(REGEX REPLACE "\\.0$" "" KERNEL ${CMAKE_MATCH_1})
# glibc: the package of the libc.a linked in, installed or unpacked (scripts/steps/glibc), and the
# source package and version the release offers beside the tarball (scripts/steps/glibc-source).
debian_package(libc_package libc_root ${LIBC})
if(libc_root)
  # Unpacked from its .deb (scripts/steps/glibc): its control file has "Source: NAME", or
  # "Source: NAME (VERSION)" where the source's version is not the package's.
  file(STRINGS ${libc_root}/DEBIAN/control control REGEX "^(Source|Version): ")
  string(REGEX MATCH "Version: ([^;]+)" ignored "${control}")
  set(GLIBC_VERSION ${CMAKE_MATCH_1})
  string(REGEX MATCH "Source: ([^ ;]+)( \\(([^)]+)\\))?" ignored "${control}")
  set(GLIBC_SOURCE ${CMAKE_MATCH_1})
  if(CMAKE_MATCH_3)
    set(GLIBC_VERSION ${CMAKE_MATCH_3})
  endif()
else()
  # Named with its architecture (libc6-dev:amd64), as dpkg-query -S names it: both the amd64 and
  # the arm64 one may be installed.
  run(libc_package dpkg-query -S ${LIBC})
  string(REGEX REPLACE ": .*" "" libc_package "${libc_package}")
  run(GLIBC_SOURCE dpkg-query -W -f=\${source:Package} ${libc_package})
  run(GLIBC_VERSION dpkg-query -W -f=\${source:Version} ${libc_package})
endif()
string(REGEX REPLACE "^[0-9]+:" "" GLIBC_FILE_VERSION ${GLIBC_VERSION})
third_party_notices(LINKED ${COMPILER} ${BOOST_HEADERS_DIR} ${LIBC} libstdc++.a libgcc.a
                    libgcc_eh.a)
set(TITLE "Tarnwick ${VERSION} for Linux on ${PROCESSOR}")
string(LENGTH "${TITLE}" title_length)
string(REPEAT "=" ${title_length} TITLE_RULE)
configure_file(${README} ${STAGING}/${folder}/README.txt @ONLY)
configure_file(${NOTICES} ${STAGING}/${folder}/THIRD-PARTY-NOTICES.txt @ONLY)
file(COPY_FILE ${LICENSE} ${STAGING}/${folder}/LICENSE.txt)
foreach(copied IN LISTS FILES)
  get_filename_component(name ${copied} NAME)
  file(COPY_FILE ${copied} ${STAGING}/${folder}/${name})
endforeach()

file(GLOB texts ${STAGING}/${folder}/*)
list(REMOVE_ITEM texts ${STAGING}/${folder}/Tarnwick)
file(CHMOD ${texts} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(CHMOD ${STAGING}/${folder} ${STAGING}/${folder}/Tarnwick PERMISSIONS OWNER_READ OWNER_WRITE
     OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
string(TIMESTAMP epoch "%s" UTC)
# Only this build's tarball is left: one of an earlier version would be taken for it.
file(GLOB earlier ${tarball_dir}/Tarnwick-*-linux-*.tar.gz)
if(earlier)
  file(REMOVE ${earlier})
endif()
execute_process(
  COMMAND tar --sort=name --format=gnu --mtime=@${epoch} --owner=0 --group=0 --numeric-owner -C
          ${STAGING} -cf - ${folder}
  COMMAND gzip -n -9
  OUTPUT_FILE ${TARBALL} COMMAND_ERROR_IS_FATAL ANY)
