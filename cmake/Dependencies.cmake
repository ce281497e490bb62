# Every library the build uses; all come from Debian packages listed in tools/install-deps.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(nlohmann_json 3.10 REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
find_path(GLM_INCLUDE_DIR glm/glm.hpp REQUIRED)
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
find_library(STB_LIBRARY stb REQUIRED)
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)

# The GL entry points (engine/render/GlApi.h).
add_library(vantora_gl INTERFACE)
target_link_libraries(vantora_gl INTERFACE PkgConfig::EPOXY)

add_library(vantora_glm INTERFACE)
target_include_directories(vantora_glm SYSTEM INTERFACE ${GLM_INCLUDE_DIR})
target_compile_definitions(vantora_glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

add_library(vantora_stb INTERFACE)
target_include_directories(vantora_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
target_link_libraries(vantora_stb INTERFACE ${STB_LIBRARY})

add_library(vantora_recast INTERFACE)
target_include_directories(vantora_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(vantora_recast INTERFACE ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})

add_library(vantora_bullet INTERFACE)
target_link_libraries(vantora_bullet INTERFACE PkgConfig::BULLET)
# pkg-config hands Bullet's include dir as -I; mark it system so its warnings stay out.
target_include_directories(vantora_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})

if(VANTORA_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(VANTORA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
