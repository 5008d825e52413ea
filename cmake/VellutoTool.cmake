# The shape every command-line tool shares: its sources but main.cpp as a library, so that its
# tests link the same code as the program; the program from main.cpp; one test program from
# tests/*.cpp, found by ctest test by test.
find_package(CLI11 REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)

# velluto_tool_core(TARGET [DIRS subfolder...] LINK library...): the tool's own code.
function(velluto_tool_core target)
    cmake_parse_arguments(TOOL "" "" "DIRS;LINK" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    set(folders ${CMAKE_CURRENT_SOURCE_DIR})
    foreach(dir ${TOOL_DIRS})
        file(GLOB more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
        list(APPEND sources ${more})
        list(APPEND folders ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
    endforeach()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${folders})
    target_link_libraries(${target} PUBLIC ${TOOL_LINK})
    velluto_warnings(${target})
endfunction()

# velluto_tool_program(NAME CORE): the program, main.cpp over the tool's code.
function(velluto_tool_program name core)
    add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    target_link_libraries(${name} PRIVATE ${core} CLI11::CLI11)
    velluto_warnings(${name})
endfunction()

# velluto_tool_tests(NAME CORE [DEPENDS target...]): tests/*.cpp with the shared test helpers
# (temporary folders, snapshot comparison); DEPENDS are the programs they run.
function(velluto_tool_tests name core)
    cmake_parse_arguments(TOOL "" "" "DEPENDS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    add_executable(${name} ${tests})
    target_link_libraries(${name} PRIVATE ${core} GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    if(TOOL_DEPENDS)
        add_dependencies(${name} ${TOOL_DEPENDS})
    endif()
    velluto_warnings(${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()
