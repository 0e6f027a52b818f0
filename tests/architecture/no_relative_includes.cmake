# Fails, naming each file and the include, when a source file under one of DIRS (a ;-list of
# folders) has an include whose path holds "..". A relative include resolves next to the including file,
# before any include root, so it is the one way past the include roots the compiler allows.
#   cmake -DDIRS=<folders> -P no_relative_includes.cmake
if(NOT DIRS)
    message(FATAL_ERROR "no_relative_includes: give the folders to check as -DDIRS=...")
endif()
set(found "")
foreach(dir IN LISTS DIRS)
    file(GLOB_RECURSE files ${dir}/*.h ${dir}/*.hpp ${dir}/*.cpp)
    foreach(file IN LISTS files)
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\.")
        foreach(line IN LISTS lines)
            string(APPEND found "\n  ${file}: ${line}")
        endforeach()
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "relative include past the include roots (include from the root instead):${found}")
endif()
message(STATUS "no relative includes under ${DIRS}")
