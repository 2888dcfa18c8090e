# The .cpp and .h files of the current folder, and of its subfolders when
# recurse is true.
function(tavrin_glob_sources out recurse)
  if(recurse)
    set(glob GLOB_RECURSE)
  else()
    set(glob GLOB)
  endif()
  file(${glob} found CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# One library per folder: every .cpp and .h directly in the folder belongs to it
# (with RECURSE, those of its subfolders too), except the files named in
# EXCLUDE, which a second target of the folder lists itself (such as the parts
# that need a display).
function(tavrin_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "PUBLIC_LIBS;PRIVATE_LIBS;EXCLUDE" ${ARGN})
  tavrin_glob_sources(sources ${ARG_RECURSE})
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    # A folder that has no sources yet (or only headers) still links.
    add_library(${name} INTERFACE ${sources})
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LIBS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# One test executable per library, labelled by the library's name. GUI tests
# get a QApplication (offscreen), the others a QCoreApplication. With RECURSE
# the tests of the folder's subfolders belong to it too.
function(tavrin_tests name)
  cmake_parse_arguments(ARG "GUI;RECURSE" "LABEL" "LIBS" ${ARGN})
  tavrin_glob_sources(sources ${ARG_RECURSE})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  if(ARG_GUI)
    set(test_main TavrinGuiTestMain)
  else()
    set(test_main TavrinTestMain)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${test_main} TavrinTestSupport)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${ARG_LABEL}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVRIN_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
endfunction()
