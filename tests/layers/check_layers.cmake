# Checks that the layers include downward only: library/ <- expr/ <-
# interpreter/ <- plugin/. A file of one layer may include files of its own
# layer and of the layers below it, never of a layer above it (nor of
# tests/). Scans every .h, .inc and .cpp file of the four layers under
# ROOT for its #include "..." lines (paths from the source root, or
# relative to the including file) and fails naming each upward include.
# (check_links.cmake holds the object files to the same order.)
#
#   cmake -DROOT=<source root> -P check_layers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: ROOT is not set")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# Lowest layer first; tests/ is above them all.
set(layers library expr interpreter plugin tests)
set(scanned_layers library expr interpreter plugin)
set(count 0)
set(files_scanned 0)
foreach(layer ${scanned_layers})
  list(FIND layers ${layer} rank)
  file(GLOB_RECURSE files LIST_DIRECTORIES false
       ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.inc ${ROOT}/${layer}/*.cpp)
  foreach(file ${files})
    math(EXPR files_scanned "${files_scanned} + 1")
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
      if(included MATCHES "^\\.")
        get_filename_component(dir ${file} DIRECTORY)
        get_filename_component(absolute ${dir}/${included} ABSOLUTE)
        file(RELATIVE_PATH included ${ROOT} ${absolute})
      endif()
      string(REGEX MATCH "^[^/]+" top "${included}")
      list(FIND layers "${top}" included_rank)
      if(included_rank GREATER rank)
        file(RELATIVE_PATH name ${ROOT} ${file})
        message(STATUS "upward include: ${name} includes ${included}")
        math(EXPR count "${count} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(files_scanned EQUAL 0)
  message(FATAL_ERROR "check_layers: no source file found under ${ROOT}")
endif()
if(count GREATER 0)
  message(FATAL_ERROR "${count} upward includes in ${files_scanned} files")
endif()
message(STATUS "no upward include in ${files_scanned} files")
