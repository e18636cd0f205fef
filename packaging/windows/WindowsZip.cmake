# Makes the Windows zip (packaging/windows/CMakeLists.txt runs it at build time):
#   cmake -DZIP=<zip> -DPROGRAM=<Tarnwick.exe> -DSTRIP=<strip> -DCOMPILER=<g++> -DREADME=<text>
#         -DLICENSE=<text> -DEXAMPLES=<files> -DBOOST_HEADERS_DIR=<dir> -DSTAGING=<dir>
#         -P WindowsZip.cmake
# The stripped program goes beside the zip as Tarnwick.exe. The zip holds one folder, named as the
# zip without .zip (Tarnwick-<version>-win64), so that it unpacks into a folder of its own; the
# folder and every file in it have the time of SOURCE_DATE_EPOCH (else now), the folder mode 755
# and the files 644, and the zip lists them in a fixed order, so that every build of one commit gives the same bytes. The text files end their lines in CR LF; the
# example's files keep their bytes, so that the example gives the report the README shows.

# file(COPY_FILE) and file(CHMOD) came with CMake 3.21.
cmake_minimum_required(VERSION 3.21)

# write_crlf(TEXT FILE): writes TEXT into FILE with every line ended in CR LF.
function(write_crlf text file)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${file} "${text}")
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/../ThirdPartyNotices.cmake)

# The notices of the libraries linked into Tarnwick.exe: the compiler's runtime (libgcc,
# libstdc++), the mingw-w64 runtime with winpthreads, and Boost.Program_options.
third_party_notices(
  linked ${COMPILER} ${BOOST_HEADERS_DIR} libgcc.a libgcc_eh.a libstdc++.a crt2.o libmingw32.a
  libmingwex.a libmsvcrt.a libwinpthread.a)
set(notices "Tarnwick.exe holds code of the libraries below, linked in statically. Their \
copyright and\nlicense notices follow, as Debian ships them with the packages the program was \
built from.\n${linked}")

# Only this build's zip is left: one of an earlier version would be taken for it.
get_filename_component(zip_dir ${ZIP} DIRECTORY)
get_filename_component(folder ${ZIP} NAME_WLE)
file(GLOB earlier_zips ${zip_dir}/Tarnwick-*-win64.zip)
file(REMOVE_RECURSE ${STAGING} ${earlier_zips})
file(MAKE_DIRECTORY ${STAGING}/${folder})
# strip stamps the executable with SOURCE_DATE_EPOCH, as the linker does.
run(ignored ${STRIP} -o ${zip_dir}/Tarnwick.exe ${PROGRAM})
file(COPY_FILE ${zip_dir}/Tarnwick.exe ${STAGING}/${folder}/Tarnwick.exe)
file(READ ${README} text)
write_crlf("${text}" ${STAGING}/${folder}/README.txt)
file(READ ${LICENSE} text)
write_crlf("${text}" ${STAGING}/${folder}/LICENSE.txt)
write_crlf("${notices}" ${STAGING}/${folder}/THIRD-PARTY-NOTICES.txt)
set(files Tarnwick.exe README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt)
foreach(example IN LISTS EXAMPLES)
  get_filename_component(example_name ${example} NAME)
  file(COPY_FILE ${example} ${STAGING}/${folder}/${example_name})
  list(APPEND files ${example_name})
endforeach()
list(TRANSFORM files PREPEND ${folder}/)

string(TIMESTAMP epoch "%s" UTC)
list(TRANSFORM files PREPEND ${STAGING}/ OUTPUT_VARIABLE paths)
file(CHMOD ${paths} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(CHMOD ${STAGING}/${folder} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# zip stores local time: in UTC, the time is the same on every machine.
set(ENV{TZ} UTC)
run(ignored touch -d @${epoch} ${STAGING}/${folder} ${paths})
# The folder first, as its own entry (zip adds it without its files, as -r is not given).
execute_process(COMMAND zip -q -X ${ZIP} ${folder} ${files} WORKING_DIRECTORY ${STAGING}
                COMMAND_ERROR_IS_FATAL ANY)
