# Build settings of the test programs: their optimisation level, their
# precompiled headers and their unity build.
#
# The test sources are tables of cases and checks; the code they test is
# the engine, which keeps its own -O2 in libvamo_engine.so. Optimising the
# test code itself at -O2 roughly doubled its compile time for no gain in
# what runs, so the test programs compile at -Og (the optimisations that
# cost little compile time).
#
# Precompiled headers: The test sources share most of
# their heavy includes (the standard library, GoogleTest, the image
# library, and for the window tests Qt), so two headers are compiled once
# each and every test program reuses one of them: tests/common/test_pch.h
# for the programs on the engine alone, tests/common/qt_test_pch.h for the
# programs that link the plug-in's Qt code (which compile with Qt's -fPIC
# and so need a header of their own). A header whose flags do not match a
# program's is ignored by the compiler with a warning (-Winvalid-pch), and
# the program then compiles as without it.

# Every target defined in 'dir' and the folders below it.
function(vamo_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    vamo_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives every test program under 'dir' its optimisation level and one of
# the two shared headers. VAMO_TEST_PCH=OFF leaves the headers out (for a
# build that checks that every source includes what it uses).
function(vamo_test_build_settings dir)
  vamo_targets_below(${dir} targets)
  if(VAMO_TEST_PCH)
    # The headers' own programs, with nothing but what every test program
    # of their kind has: the compiler refuses a precompiled header made with
    # a definition that the source using it lacks.
    foreach(host vamo_test_pch vamo_qt_test_pch)
      add_executable(${host} ${PROJECT_SOURCE_DIR}/tests/common/pch_host.cpp)
      target_compile_options(${host} PRIVATE $<$<CONFIG:Release>:-Og>)
    endforeach()
    target_link_libraries(vamo_test_pch PRIVATE vamo_engine GTest::gtest)
    target_link_libraries(vamo_qt_test_pch PRIVATE vamo_plugin_core vamo_engine GTest::gtest)
    target_precompile_headers(vamo_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/tests/common/test_pch.h)
    target_precompile_headers(vamo_qt_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/tests/common/qt_test_pch.h)
  endif()
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "EXECUTABLE" OR NOT t MATCHES "^test_")
      continue()
    endif()
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(libs MATCHES "(^|;)(vamo_qt_test_main|vamo_plugin_core|Qt5::[A-Za-z]+)(;|$)")
      set(kind qt)
    elseif(libs MATCHES "(^|;)vamo_engine(;|$)")
      set(kind plain)
    else()
      continue()  # a program without the engine (the launcher's tests)
    endif()
    target_compile_options(${t} PRIVATE $<$<CONFIG:Release>:-Og>)
    if(VAMO_UNITY_BUILD)
      # All the sources of a test program in one translation unit: the
      # shared headers are loaded and their templates instantiated once
      # per program instead of once per source.
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    endif()
    if(NOT VAMO_TEST_PCH)
      continue()
    endif()
    if(kind STREQUAL "qt")
      target_precompile_headers(${t} REUSE_FROM vamo_qt_test_pch)
    else()
      target_precompile_headers(${t} REUSE_FROM vamo_test_pch)
    endif()
  endforeach()
endfunction()
