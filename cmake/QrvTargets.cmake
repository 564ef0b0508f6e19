# Helpers that turn the source folders into libraries, programs and tests.
#
# Every folder's *.cpp files, with those of its sub-folders, become part of
# the folder's library; files that hold a program's main() are excluded by
# name.

set(QRV_ALL_LIBRARIES "" CACHE INTERNAL "")
set(QRV_PROGRAM_SOURCES zqv.cpp quorvane4en.cpp)

function(qrv_add_library name)
  cmake_parse_arguments(ARG "QT" "" "DIRS;LIBS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    foreach(f IN LISTS found)
      get_filename_component(base ${f} NAME)
      if(NOT base IN_LIST QRV_PROGRAM_SOURCES)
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
  set(QRV_ALL_LIBRARIES ${QRV_ALL_LIBRARIES} ${name} CACHE INTERNAL "")
endfunction()

# Links every project library as one group, so that calls between the
# subsystems resolve in any direction.
function(qrv_link_all target)
  string(JOIN "," group ${QRV_ALL_LIBRARIES})
  if(QRV_ALL_LIBRARIES)
    target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${group}>")
    foreach(lib IN LISTS QRV_ALL_LIBRARIES)
      target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
      target_link_libraries(${target} PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_LINK_LIBRARIES>)
    endforeach()
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

function(qrv_link_program target)
  qrv_link_all(${target})
endfunction()

# One test program per folder below tests/: tests/<dir>/**/*.cpp plus the
# shared sandbox main. Each test case runs in its own process with its own
# QRV_PLATFORM_ROOT (see tests/common/SandboxMain.cpp).
function(qrv_add_test_folder dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" tname "test_${dir}")
  add_executable(${tname} ${sources})
  target_link_libraries(${tname} PRIVATE qrv_test_common GTest::gtest GTest::gmock)
  qrv_link_program(${tname})
  target_compile_definitions(${tname} PRIVATE QRV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             QRV_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus"
                             QRV_CRAFTED_DIR="${PROJECT_SOURCE_DIR}/../shared/crafted")
  gtest_discover_tests(${tname} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES TIMEOUT 300)
endfunction()
