# Checks that the layers link downward only: library/ <- expr/ <-
# interpreter/ <- plugin/. An object file of one layer may use symbols
# defined by its own layer, by the layers below it or by no layer at all
# (the system and outside libraries), never a symbol that only a layer
# above it defines: the library's objects then link into a program without
# the evaluator, the evaluator's without the interpreter, and so on.
#
# Reads the global symbols of every object file with nm (a weak reference
# counts as a use, a weak definition as a definition) and fails naming
# each upward link: the object, the symbol (demangled when c++filt is
# there) and the lowest layer that defines it.
#
#   cmake -DOBJECTS=<file> -P check_links.cmake
#
# The file OBJECTS (written at build configuration) sets NM, BASE (the
# folder object names are shown relative to) and, for every layer of
# LINK_LAYERS (lowest first), LINK_OBJECTS_<layer>: its object files.
cmake_minimum_required(VERSION 3.18)
if(NOT OBJECTS)
  message(FATAL_ERROR "check_links: OBJECTS is not set")
endif()
include(${OBJECTS})
if(NOT NM OR NOT LINK_LAYERS)
  message(FATAL_ERROR "check_links: ${OBJECTS} sets no NM or no LINK_LAYERS")
endif()
find_program(CXXFILT c++filt)

# One entry per symbol a layer defines ("<symbol> 0<rank>") or one of its
# objects needs ("<symbol> 1<rank> <object>"). Sorted, the entries of one
# symbol are adjacent (a space sorts before every character of a symbol
# name), its definitions first and the lowest layer's first among them.
# nm runs once per layer and kind (each start of it loads its plug-ins).
set(entries)
set(object_count 0)
set(rank 0)
foreach(layer ${LINK_LAYERS})
  set(objects)
  foreach(object ${LINK_OBJECTS_${layer}})
    if(NOT EXISTS ${object})
      message(FATAL_ERROR "check_links: missing object file ${object} (build the project first)")
    endif()
    get_filename_component(object ${object} ABSOLUTE)
    list(APPEND objects ${object})
    math(EXPR object_count "${object_count} + 1")
  endforeach()
  if(NOT objects)
    message(FATAL_ERROR "check_links: no object file for the layer ${layer}")
  endif()
  # Lines "<object>: <symbol> <type> [<value> <size>]" of the symbols the
  # objects define (weak ones too) and of those they need (weak references
  # too).
  foreach(part defined undefined)
    execute_process(COMMAND ${NM} -A -g --${part}-only --format=posix ${objects}
                    OUTPUT_VARIABLE lines ERROR_VARIABLE nm_error RESULT_VARIABLE nm_result)
    if(NOT nm_result EQUAL 0)
      message(FATAL_ERROR "check_links: ${NM} failed on the ${layer} objects: ${nm_error}")
    endif()
    if(part STREQUAL "defined")
      string(REGEX REPLACE "[^\n]*: ([^ \n]+) [^\n]*\n" "\\1 0${rank}\n" lines "${lines}")
      if(lines STREQUAL "")
        message(FATAL_ERROR "check_links: no symbol defined by the ${layer} objects")
      endif()
    else()
      string(REGEX REPLACE "([^\n]*): ([^ \n]+) [^\n]*\n" "\\2 1${rank} \\1\n" lines "${lines}")
    endif()
    string(REPLACE "\n" ";" lines "${lines}")
    list(APPEND entries ${lines})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()
list(SORT entries)

set(symbol "")
set(lowest "")
set(upward_names)
set(upward_symbols)
set(upward_layers)
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "^([^ ]+) ([01])([0-9]) ?(.*)$")
    continue()
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL symbol)
    set(symbol "${CMAKE_MATCH_1}")
    set(lowest "")
  endif()
  if(CMAKE_MATCH_2 STREQUAL "0")
    if(lowest STREQUAL "")
      set(lowest ${CMAKE_MATCH_3})
    endif()
  elseif(NOT lowest STREQUAL "" AND lowest GREATER CMAKE_MATCH_3)
    file(RELATIVE_PATH name ${BASE} "${CMAKE_MATCH_4}")
    list(GET LINK_LAYERS ${CMAKE_MATCH_3} user_layer)
    list(GET LINK_LAYERS ${lowest} defining_layer)
    list(APPEND upward_names "${user_layer} object ${name}")
    list(APPEND upward_symbols "${symbol}")
    list(APPEND upward_layers "${defining_layer}")
  endif()
endforeach()

list(LENGTH upward_symbols count)
if(count GREATER 0)
  set(shown ${upward_symbols})
  if(CXXFILT)
    execute_process(COMMAND ${CXXFILT} ${upward_symbols} OUTPUT_VARIABLE demangled RESULT_VARIABLE filt_result)
    string(REGEX REPLACE "\n$" "" demangled "${demangled}")
    string(REPLACE ";" "\\;" demangled "${demangled}")
    string(REPLACE "\n" ";" demangled "${demangled}")
    list(LENGTH demangled demangled_count)
    if(filt_result EQUAL 0 AND demangled_count EQUAL count)
      set(shown ${demangled})
    endif()
  endif()
  # One line per object and symbol, by layer and object.
  set(reports)
  math(EXPR last "${count} - 1")
  foreach(k RANGE ${last})
    list(GET upward_names ${k} name)
    list(GET shown ${k} shown_symbol)
    list(GET upward_layers ${k} defining_layer)
    list(APPEND reports "upward link: ${name} uses ${shown_symbol}, defined in ${defining_layer}")
  endforeach()
  list(SORT reports)
  foreach(report IN LISTS reports)
    message(STATUS "${report}")
  endforeach()
  message(FATAL_ERROR "${count} upward links in ${object_count} object files")
endif()
message(STATUS "no upward link in ${object_count} object files")
