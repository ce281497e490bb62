# Helpers shared by every folder's CMakeLists.

# vantora_module(NAME [DEPS ...]): a static library from every .cpp below the
# calling folder. Headers are included from the repository root
# ("engine/scene/GameObject.h").
function(vantora_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE vantora_warnings)
endfunction()

# vantora_test(NAME SOURCES ... DEPS ...): a GoogleTest program registered with ctest.
function(vantora_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock vantora_warnings)
  target_compile_definitions(${name} PRIVATE VANTORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# vantora_bench(NAME SOURCES ... DEPS ...): a Google Benchmark program.
function(vantora_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark vantora_warnings)
  target_compile_definitions(${name} PRIVATE VANTORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# Adds every subfolder that has a CMakeLists.txt, looking through folders that
# have none (tests/engine/physics needs no tests/engine/CMakeLists.txt), so a
# new subsystem needs no edit of its parents.
function(vantora_add_subfolders)
  _vantora_add_below(${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

function(_vantora_add_below dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
  list(SORT children)
  foreach(child ${children})
    set(path ${dir}/${child})
    if(NOT IS_DIRECTORY ${path})
      continue()
    endif()
    if(EXISTS ${path}/CMakeLists.txt)
      file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${path})
      add_subdirectory(${path} ${CMAKE_CURRENT_BINARY_DIR}/${rel})
    else()
      _vantora_add_below(${path})
    endif()
  endforeach()
endfunction()

# Components and definition types register themselves at static initialisation, so a program
# that loads content links every static library of engine/ and game/ whole: otherwise the
# linker would leave out the files that only register a type, and content would call those
# types unknown. Call after engine/ and game/ have been added.
function(_vantora_collect_libraries dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(found)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _vantora_collect_libraries(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(vantora_link_registered_types target)
  _vantora_collect_libraries(${PROJECT_SOURCE_DIR}/engine engine_libraries)
  _vantora_collect_libraries(${PROJECT_SOURCE_DIR}/game game_libraries)
  # A library already linked directly would come before the whole-archive group and be linked
  # twice; take those out (the group below brings them and their usage requirements back).
  get_target_property(direct ${target} LINK_LIBRARIES)
  if(direct)
    set(kept)
    foreach(item ${direct})
      if(NOT item IN_LIST engine_libraries AND NOT item IN_LIST game_libraries)
        list(APPEND kept ${item})
      endif()
    endforeach()
    set_property(TARGET ${target} PROPERTY LINK_LIBRARIES ${kept})
  endif()
  set(whole)
  foreach(lib ${engine_libraries} ${game_libraries})
    list(APPEND whole $<TARGET_FILE:${lib}>)
  endforeach()
  target_link_libraries(${target} PRIVATE "-Wl,--whole-archive" ${whole} "-Wl,--no-whole-archive"
                        ${engine_libraries} ${game_libraries})
endfunction()
