# Helpers that turn the source folders into libraries, programs and tests.
#
# Every folder's *.cpp files, with those of its sub-folders, become part of
# the folder's library; files that hold a program's main() are excluded by
# name.

set(QRV_ALL_LIBRARIES "" CACHE INTERNAL "")
set(QRV_PROGRAM_SOURCES zqv.cpp quorvane4en.cpp)

# Unity builds: a target's units are compiled in batches, each batch one
# compiler run, so the headers they share are parsed, and the templates
# they share instantiated, once per batch instead of once per unit. That
# takes more than half of a cold build's time off. The units listed in
# UnitsBuiltAlone.txt keep their own compiler run.
option(QRV_UNITY "Compile each target's units in unity batches" ON)
set(QRV_UNITY_BATCH_SIZE 8 CACHE STRING "Units per unity batch")
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/UnitsBuiltAlone.txt QRV_UNITS_BUILT_ALONE
     REGEX "^[^#]")
# Each line is a unit's path, then, after a "#", why it is compiled alone.
list(TRANSFORM QRV_UNITS_BUILT_ALONE REPLACE "[ \t]*#.*$" "")
list(TRANSFORM QRV_UNITS_BUILT_ALONE PREPEND ${PROJECT_SOURCE_DIR}/)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_LIST_DIR}/UnitsBuiltAlone.txt)

function(qrv_unity target)
  if(NOT QRV_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                        UNITY_BUILD_BATCH_SIZE ${QRV_UNITY_BATCH_SIZE})
  get_target_property(sources ${target} SOURCES)
  foreach(f IN LISTS sources)
    if(f IN_LIST QRV_UNITS_BUILT_ALONE)
      set_source_files_properties(${f} TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# The standard headers nearly every unit of the libraries includes, directly
# or through the project's headers; parsing them was a large part of each
# unit's compile time. They are precompiled once, in an object library of
# their own that is compiled like the libraries (the same flags and no
# definitions), and every library reuses the result.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/qrv_library_pch.cpp CONTENT "")
add_library(qrv_library_pch OBJECT ${CMAKE_BINARY_DIR}/qrv_library_pch.cpp)
target_precompile_headers(qrv_library_pch PRIVATE
  <algorithm> <array> <cstddef> <cstdint> <cstdlib> <cstring> <ctime>
  <exception> <functional> <initializer_list> <map> <memory> <span> <string>
  <string_view> <type_traits> <utility> <vector>)

function(qrv_add_library name)
  cmake_parse_arguments(ARG "QT" "" "DIRS;LIBS;EXCLUDE" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    foreach(f IN LISTS found)
      get_filename_component(base ${f} NAME)
      if(NOT base IN_LIST QRV_PROGRAM_SOURCES AND NOT f IN_LIST ARG_EXCLUDE)
        list(APPEND sources ${f})
      endif()
    endforeach()
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  target_precompile_headers(${name} REUSE_FROM qrv_library_pch)
  qrv_unity(${name})
  set(QRV_ALL_LIBRARIES ${QRV_ALL_LIBRARIES} ${name} CACHE INTERNAL "")
endfunction()

# Links every project library as one group, so that calls between the
# subsystems resolve in any direction; more libraries for the group may
# follow the target.
function(qrv_link_all target)
  string(JOIN "," group ${QRV_ALL_LIBRARIES} ${ARGN})
  if(QRV_ALL_LIBRARIES)
    target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${group}>")
    foreach(lib IN LISTS QRV_ALL_LIBRARIES)
      target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
      target_link_libraries(${target} PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_LINK_LIBRARIES>)
    endforeach()
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# A program calls the window layer's toolkit side through the module
# qrvgui.so (platform/gui/GuiModule.h), which it loads from its own folder:
# the module is built with it, and linked beside it when the program is
# built in another folder. The module finds the rest of the platform in the
# program, which exports its symbols, and the platform libraries are linked
# whole, so that what only the module calls is there too. TOOLKIT_LINKED
# links the toolkit's units into the program instead.
function(qrv_link_program target)
  cmake_parse_arguments(ARG "TOOLKIT_LINKED" "" "" ${ARGN})
  if(ARG_TOOLKIT_LINKED)
    qrv_link_all(${target})
    target_link_libraries(${target} PRIVATE platform_gui_toolkit)
    return()
  endif()
  qrv_link_all(${target} platform_gui_calls)
  target_link_options(${target} PRIVATE LINKER:--export-dynamic
    "LINKER:--whole-archive,$<TARGET_FILE:platform_core>,$<TARGET_FILE:platform_gui>,--no-whole-archive")
  add_dependencies(${target} qrvgui)
  if(NOT CMAKE_CURRENT_BINARY_DIR STREQUAL CMAKE_BINARY_DIR)
    # One link per folder, made by one target: links made after each of the
    # folder's programs raced each other when two were linked at once.
    file(RELATIVE_PATH folder ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    string(MAKE_C_IDENTIFIER "qrvgui_beside_${folder}" link)
    if(NOT TARGET ${link})
      add_custom_target(${link}
        COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:qrvgui>
                ${CMAKE_CURRENT_BINARY_DIR}/$<TARGET_FILE_NAME:qrvgui>
        DEPENDS qrvgui
        VERBATIM)
    endif()
    add_dependencies(${target} ${link})
  endif()
endfunction()

# Test units are compiled with -Og and without debug information: that
# roughly halves their compile time, keeps the warnings that need the
# optimiser's flow analysis, and leaves the code under test (the libraries)
# with the build type's flags. The sanitizer build compiles the tests with
# its own flags, as before.
option(QRV_FAST_TESTS "Compile test units with -Og and no debug information" ON)
if(QRV_FAST_TESTS AND NOT QRV_SANITIZE)
  set(QRV_TEST_COMPILE_OPTIONS -Og -g0)
else()
  set(QRV_TEST_COMPILE_OPTIONS "")
endif()

# What every test unit is compiled with. The precompiled header of the tests
# is built once (qrv_test_pch) and reused by the test programs, so all of
# them must be compiled alike.
function(qrv_test_compile_settings target)
  target_compile_definitions(${target} PRIVATE QRV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             QRV_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus"
                             QRV_CRAFTED_DIR="${PROJECT_SOURCE_DIR}/../shared/crafted")
  # Position-independent code as for a library (the precompiled header is
  # built in an object library), also where a program's units would be
  # compiled for a position-independent executable.
  target_compile_options(${target} PRIVATE ${QRV_TEST_COMPILE_OPTIONS} -fPIC)
endfunction()

# One test program per folder below tests/: tests/<dir>/**/*.cpp plus the
# shared sandbox main. Each test case runs in its own process with its own
# QRV_PLATFORM_ROOT (see tests/common/SandboxMain.cpp).
#
# PCH names project headers that most of the folder's tests include: the
# program then builds its own precompiled header, the shared one plus these.
function(qrv_add_test_folder dir)
  cmake_parse_arguments(ARG "" "" "PCH" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" tname "test_${dir}")
  add_executable(${tname} ${sources})
  target_link_libraries(${tname} PRIVATE qrv_test_common GTest::gtest GTest::gmock)
  qrv_link_program(${tname})
  qrv_test_compile_settings(${tname})
  if(ARG_PCH)
    get_target_property(shared qrv_test_pch PRECOMPILE_HEADERS)
    list(TRANSFORM ARG_PCH PREPEND ${PROJECT_SOURCE_DIR}/)
    target_precompile_headers(${tname} PRIVATE ${shared} ${ARG_PCH})
  else()
    target_precompile_headers(${tname} REUSE_FROM qrv_test_pch)
  endif()
  qrv_unity(${tname})
  gtest_discover_tests(${tname} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES TIMEOUT 300)
endfunction()
