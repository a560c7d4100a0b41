# Unity build of the engine's and the plug-in core's sources.
#
# Every compiler run of an engine source first loads the large precompiled
# header, a fixed cost paid once per source. The sources of one folder are
# therefore compiled together, as one translation unit per folder (CMake's
# unity build in group mode): a change to one file rebuilds the unity
# object of its own folder only, as a change to one family rebuilds that
# family alone. A folder of more than VAMO_UNITY_FOLDER_LIMIT sources is
# split, in name order, into groups of nearly equal size, so that no single
# compiler run holds back a parallel build or a rebuild after a change.
#
# A source compiled with options of its own (per-source compile options,
# no precompiled header) or that sets optimisation pragmas for the rest of
# its translation unit is compiled on its own, as before, so that it can
# change nothing in its neighbours and they nothing in it.

set(VAMO_UNITY_FOLDER_LIMIT 16)

# True when 'file' changes the optimisation of what follows it in the same
# translation unit (a file-scope '#pragma GCC optimize').
function(vamo_unity_sets_pragmas file out)
  file(STRINGS ${file} pragmas REGEX "^[ \t]*#[ \t]*pragma[ \t]+GCC[ \t]+optimize")
  if(pragmas)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Compiles the C++ sources of 'target' (an engine target defined in the
# current folder) as one unity source per source folder.
function(vamo_unity_build target)
  if(NOT VAMO_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(folders)
  foreach(source ${sources})
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_source_file_property(generated ${path} GENERATED)
    if(NOT path MATCHES "\\.cpp$" OR generated OR NOT path MATCHES "^${PROJECT_SOURCE_DIR}/")
      continue()
    endif()
    get_source_file_property(options ${path} COMPILE_OPTIONS)
    get_source_file_property(definitions ${path} COMPILE_DEFINITIONS)
    get_source_file_property(flags ${path} COMPILE_FLAGS)
    get_source_file_property(no_pch ${path} SKIP_PRECOMPILE_HEADERS)
    get_source_file_property(alone ${path} SKIP_UNITY_BUILD_INCLUSION)
    if(alone)
      continue()
    endif()
    vamo_unity_sets_pragmas(${path} pragmas)
    if(options OR definitions OR flags OR no_pch OR pragmas)
      set_source_files_properties(${path} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    get_filename_component(folder ${relative} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    list(APPEND folders ${key})
    list(APPEND folder_${key} ${path})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(key ${folders})
    set(members ${folder_${key}})
    list(SORT members)
    list(LENGTH members count)
    if(count GREATER VAMO_UNITY_FOLDER_LIMIT)
      # ceil(count / limit) groups of nearly equal size, in name order.
      math(EXPR groups "(${count} + ${VAMO_UNITY_FOLDER_LIMIT} - 1) / ${VAMO_UNITY_FOLDER_LIMIT}")
      set(index 0)
      foreach(path ${members})
        math(EXPR part "${index} * ${groups} / ${count} + 1")
        set_source_files_properties(${path} PROPERTIES UNITY_GROUP ${key}_${part})
        math(EXPR index "${index} + 1")
      endforeach()
    else()
      set_source_files_properties(${members} PROPERTIES UNITY_GROUP ${key})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
