# The libraries of the WebAssembly build (Emscripten). tools/web builds SDL2, SDL2_mixer, Bullet
# and Recast/Detour from Debian's source packages into prefixes outside the repository and
# passes them as VANTORA_WEB_PREFIXES; the header-only libraries come from their Debian
# packages through VANTORA_WEB_HEADERS (a folder of links, so /usr/include itself stays out).
set(VANTORA_WEB_PREFIXES "" CACHE STRING "Install prefixes of the WebAssembly libraries")
set(VANTORA_WEB_HEADERS "" CACHE PATH "Folder with glm/, nlohmann/ and stb/ of the Debian packages")
if(NOT VANTORA_WEB_PREFIXES OR NOT VANTORA_WEB_HEADERS)
  message(FATAL_ERROR "The web build is configured by tools/web (VANTORA_WEB_PREFIXES and VANTORA_WEB_HEADERS unset)")
endif()

# Every prefix is outside the toolchain's sysroot: look there explicitly.
function(_vantora_web_find var name)
  foreach(prefix ${VANTORA_WEB_PREFIXES})
    if(EXISTS ${prefix}/lib/${name})
      set(${var} ${prefix}/lib/${name} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "web: ${name} is in none of ${VANTORA_WEB_PREFIXES}")
endfunction()

function(_vantora_web_include var name)
  foreach(prefix ${VANTORA_WEB_PREFIXES})
    if(EXISTS ${prefix}/include/${name})
      set(${var} ${prefix}/include/${name} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "web: include/${name} is in none of ${VANTORA_WEB_PREFIXES}")
endfunction()

# No threads on the page (a static file server cannot send the headers shared memory needs).
add_library(Threads::Threads INTERFACE IMPORTED)

_vantora_web_find(SDL2_LIB libSDL2.a)
_vantora_web_include(SDL2_INCLUDE SDL2)
add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${SDL2_INCLUDE})
target_link_libraries(SDL2::SDL2 INTERFACE ${SDL2_LIB})

_vantora_web_find(SDL2_MIXER_LIB libSDL2_mixer.a)
_vantora_web_include(SDL2_MIXER_HEADER SDL2/SDL_mixer.h)
get_filename_component(SDL2_MIXER_INCLUDE ${SDL2_MIXER_HEADER} DIRECTORY)
add_library(SDL2_mixer::SDL2_mixer INTERFACE IMPORTED)
target_include_directories(SDL2_mixer::SDL2_mixer SYSTEM INTERFACE ${SDL2_MIXER_INCLUDE})
target_link_libraries(SDL2_mixer::SDL2_mixer INTERFACE ${SDL2_MIXER_LIB} SDL2::SDL2)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${VANTORA_WEB_HEADERS})

add_library(vantora_glm INTERFACE)
target_include_directories(vantora_glm SYSTEM INTERFACE ${VANTORA_WEB_HEADERS})
target_compile_definitions(vantora_glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

# Debian's stb is a shared library on the desktop; here its implementations are compiled in.
add_library(vantora_stb STATIC ${CMAKE_CURRENT_LIST_DIR}/web/StbImplementation.c)
target_include_directories(vantora_stb SYSTEM PUBLIC ${VANTORA_WEB_HEADERS}/stb)

# WebGL 2 through the toolchain's GLES3 headers.
add_library(vantora_gl INTERFACE)
target_link_options(vantora_gl INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

_vantora_web_include(BULLET_INCLUDE bullet)
add_library(vantora_bullet INTERFACE)
target_include_directories(vantora_bullet SYSTEM INTERFACE ${BULLET_INCLUDE})
foreach(lib BulletDynamics BulletCollision LinearMath)
  _vantora_web_find(path lib${lib}.a)
  target_link_libraries(vantora_bullet INTERFACE ${path})
endforeach()

_vantora_web_include(RECAST_INCLUDE recastnavigation)
add_library(vantora_recast INTERFACE)
target_include_directories(vantora_recast SYSTEM INTERFACE ${RECAST_INCLUDE})
foreach(lib DetourCrowd Detour Recast)
  _vantora_web_find(path lib${lib}.a)
  target_link_libraries(vantora_recast INTERFACE ${path})
endforeach()

# C++20 coroutines: this toolchain's libc++ has them only under <experimental/coroutine>.
add_library(vantora_web_compat INTERFACE)
target_include_directories(vantora_web_compat SYSTEM INTERFACE ${CMAKE_CURRENT_LIST_DIR}/web/compat)
target_compile_options(vantora_web_compat INTERFACE -Wno-deprecated-experimental-coroutine)
link_libraries(vantora_web_compat)
