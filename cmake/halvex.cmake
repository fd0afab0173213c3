# halvex_module(<name> [FOLDERS <folders>...] [DEPS <targets>...] [SEPARATE <sources>...])
# A game module: a static library built from every source below its folder, or below the
# given FOLDERS of it when one module folder holds several layered libraries.
# Targets are called halvex_<name>; sources include headers as "<module>/<file>.h".
# SEPARATE sources (relative to the module folder) are compiled on their own, outside the
# unity batches: their file-local names clash with a neighbour's, or they leak a
# using-directive into the files after them.
function(halvex_module name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS;SEPARATE" ${ARGN})
  set(patterns)
  if(ARG_FOLDERS)
    foreach(folder IN LISTS ARG_FOLDERS)
      list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.c)
    endforeach()
  else()
    set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  # Program entry points live in main/ and are not part of the library, unless a library
  # names main/ among its FOLDERS (battle/main is a part like any other).
  if(NOT "main" IN_LIST ARG_FOLDERS)
    list(FILTER sources EXCLUDE REGEX "/main/[^/]*$")
  endif()
  if(sources)
    add_library(halvex_${name} STATIC ${sources})
    target_include_directories(halvex_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(halvex_${name} PUBLIC ${ARG_DEPS})
    halvex_platform_guard(halvex_${name})
    list(TRANSFORM ARG_SEPARATE PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set_source_files_properties(${ARG_SEPARATE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  else()
    # A module with headers only so far.
    add_library(halvex_${name} INTERFACE)
    target_include_directories(halvex_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(halvex_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# halvex_platform_guard(<target>)
# Game code reaches the system only through platform/ and base/: base/platform_guard.h goes
# in front of every C++ source of the target, and its marks are errors there.
function(halvex_platform_guard target)
  target_compile_options(${target} PRIVATE
      $<$<COMPILE_LANGUAGE:CXX>:-include${PROJECT_SOURCE_DIR}/base/platform_guard.h>
      $<$<COMPILE_LANGUAGE:CXX>:-Werror=deprecated-declarations>)
endfunction()

# halvex_test(<name> [LIBS <targets>...] [SLOW <gtest patterns>...] [SLOW_TIMEOUT <seconds>]
#             [SEPARATE <sources>...])
# One GoogleTest executable from every source in the calling tests folder, compiled in batches
# as the libraries are (SEPARATE sources, relative to the folder, on their own), registered with
# CTest as one test, labelled <name>, that runs its cases as one process in a shuffled order
# (scripts/test_program.sh). Cases matching a SLOW pattern ("Suite.Case", wildcards allowed)
# are left out of it: each pattern is a test of its own, <name>.<pattern>, labelled "slow",
# run only with HALVEX_SLOW_TESTS=1 (and in CI); each may take SLOW_TIMEOUT seconds (1500
# unless given). The slow tests are started first, being the longest.
function(halvex_test name)
  cmake_parse_arguments(ARG "" "SLOW_TIMEOUT" "LIBS;SLOW;SEPARATE" ${ARGN})
  if(NOT ARG_SLOW_TIMEOUT)
    set(ARG_SLOW_TIMEOUT 1500)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # A subfolder with its own CMakeLists.txt is a test program of its own.
  file(GLOB_RECURSE nested RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(n IN LISTS nested)
    get_filename_component(dir ${n} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  add_executable(test_${name} ${sources})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} halvex_testing GTest::gtest_main GTest::gmock)
  # Unoptimised test code compiles mostly in the front end, so a batch twice the libraries'
  # size takes a third less time than two.
  set_target_properties(test_${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 32)
  list(TRANSFORM ARG_SEPARATE PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set_source_files_properties(${ARG_SEPARATE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  if(HALVEX_PCH)
    target_precompile_headers(test_${name} REUSE_FROM halvex_testing)
  endif()
  target_compile_definitions(test_${name} PRIVATE
      HALVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      HALVEX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(run bash ${PROJECT_SOURCE_DIR}/scripts/test_program.sh $<TARGET_FILE:test_${name}>)
  set(fast "*")
  if(ARG_SLOW)
    string(JOIN ":" fast ${ARG_SLOW})
    set(fast "-${fast}")
  endif()
  add_test(NAME ${name} COMMAND ${run} ${fast} 1200 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES LABELS ${name} TIMEOUT 1260)
  foreach(pattern IN LISTS ARG_SLOW)
    string(REGEX REPLACE "[.]?[*]$" "" slow_name "${pattern}")
    add_test(NAME ${name}.${slow_name} COMMAND ${run} ${pattern} ${ARG_SLOW_TIMEOUT}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    math(EXPR limit "${ARG_SLOW_TIMEOUT} + 60")
    set_tests_properties(${name}.${slow_name} PROPERTIES LABELS slow TIMEOUT ${limit} COST 1000)
  endforeach()
endfunction()

# halvex_tool(<name> [LIBS <targets>...]): a command-line tool from the calling folder.
function(halvex_tool name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# Add every direct subfolder of the calling folder that has a CMakeLists.txt.
function(halvex_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# halvex_sample_data(<name inside the archive> <file> [DEPENDS <targets or files>...])
# Adds a file (usually one the build generates) to the sample archive bin/data.pak.
# The name uses '\' or '/' between folders, e.g. "data\btText.dat". A later call for the
# same name replaces the earlier one.
function(halvex_sample_data name file)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  string(REPLACE "/" "\\" name "${name}")
  set_property(GLOBAL APPEND PROPERTY HALVEX_SAMPLE_DATA_ENTRIES "${name}\t${file}")
  set_property(GLOBAL APPEND PROPERTY HALVEX_SAMPLE_DATA_FILES "${file}")
  if(ARG_DEPENDS)
    set_property(GLOBAL APPEND PROPERTY HALVEX_SAMPLE_DATA_DEPENDS ${ARG_DEPENDS})
  endif()
endfunction()

# halvex_fld(<table.json> <name> [NO_ARCHIVE])
# Runs fldmake on a JSON record table at build time, making <name>.dat in the current
# binary folder, and adds it to the sample archive as "data\<name>.dat" (resource kind 5)
# unless NO_ARCHIVE (test fixtures). The target that makes it is fld_<name>.
function(halvex_fld source name)
  _halvex_data_file(fld ${source} ${name} ${ARGN} COMMAND fldmake)
endfunction()

# halvex_hvdl(<document.json> <name> [NO_ARCHIVE])
# The same for an hvdl data file made from JSON by the hvdl tool (target hvdl_<name>).
function(halvex_hvdl source name)
  _halvex_data_file(hvdl ${source} ${name} ${ARGN} COMMAND hvdl encode)
endfunction()

function(_halvex_data_file prefix source name)
  cmake_parse_arguments(ARG "NO_ARCHIVE" "" "COMMAND" ${ARGN})
  list(GET ARG_COMMAND 0 tool)
  get_filename_component(source "${source}" ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}.dat)
  add_custom_command(OUTPUT ${out}
      COMMAND ${ARG_COMMAND} ${source} ${out}
      DEPENDS ${tool} ${source}
      COMMENT "${tool} ${name}.dat"
      VERBATIM)
  add_custom_target(${prefix}_${name} ALL DEPENDS ${out})
  if(NOT ARG_NO_ARCHIVE)
    halvex_sample_data("data/${name}.dat" ${out} DEPENDS ${prefix}_${name})
  endif()
endfunction()

# Makes `target` wait for every sample info table (data/info/src/bt*.json) to be built.
function(halvex_depends_on_sample_tables target)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/info/src/bt*.json)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    if(name STREQUAL "btParam")
      add_dependencies(${target} hvdl_${name})
    else()
      add_dependencies(${target} fld_${name})
    endif()
  endforeach()
endfunction()
