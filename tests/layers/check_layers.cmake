# Checks that the layers include downward only: library/ <- expr/ <-
# interpreter/ <- plugin/. A file of one layer may include files of its own
# layer and of the layers below it, never of a layer above it (nor of
# tests/). Inside plugin/ the rooms (its folders) are ordered the same way:
# a file of a room includes from its own room and the rooms below it, and
# every folder of plugin/ is a room of the order. Scans every .h, .inc and
# .cpp file of the four layers under ROOT for its #include "..." lines
# (paths from the source root, or relative to the including file) and fails
# naming each upward include and each folder outside the order.
# (check_links.cmake holds the object files to the layers' order.)
#
#   cmake -DROOT=<source root> -P check_layers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: ROOT is not set")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# Lowest layer first; tests/ is above them all.
set(layers library expr interpreter plugin tests)
# The plug-in's rooms, lowest first: helpers (log, identity, platform,
# modes), the host adapter, the preferences, the filter catalogue, the
# parameter widgets, the filter tree, the filter runs, the preview, the
# windows, and the start-up that opens them (the GIMP entry points).
set(plugin_rooms support host settings catalog parameters tree runs preview window start)
set(scanned_layers library expr interpreter plugin)
set(count 0)
set(files_scanned 0)
foreach(layer ${scanned_layers})
  list(FIND layers ${layer} rank)
  file(GLOB_RECURSE files LIST_DIRECTORIES false
       ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.inc ${ROOT}/${layer}/*.cpp)
  foreach(file ${files})
    math(EXPR files_scanned "${files_scanned} + 1")
    file(RELATIVE_PATH name ${ROOT} ${file})
    # The room of a plug-in file: its folder under plugin/ (-1 for a file
    # directly in plugin/, which no room holds).
    set(room_rank -1)
    if(name MATCHES "^plugin/([^/]+)/")
      set(room ${CMAKE_MATCH_1})
      list(FIND plugin_rooms ${room} room_rank)
      if(room_rank EQUAL -1)
        message(STATUS "no room: ${name} is in plugin/${room}/, which the room order does not name")
        math(EXPR count "${count} + 1")
      endif()
    endif()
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
        message(STATUS "upward include: ${name} includes ${included}")
        math(EXPR count "${count} + 1")
      elseif(room_rank GREATER -1 AND included MATCHES "^plugin/([^/]+)/")
        list(FIND plugin_rooms ${CMAKE_MATCH_1} included_room_rank)
        if(included_room_rank GREATER room_rank)
          message(STATUS "upward include: ${name} includes ${included} (room ${room} is below ${CMAKE_MATCH_1})")
          math(EXPR count "${count} + 1")
        endif()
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
