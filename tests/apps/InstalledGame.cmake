# The game as `cmake --install` leaves it: installed into a scratch prefix outside the source
# and build trees, nothing else copied, and started from an unrelated folder with VANTORA_ASSETS
# unset. It must find share/vantora beside its bin/ folder, not the source tree recorded at
# configure time (hidden with VANTORA_NO_SOURCE_ASSETS), load a level and exit with 0.
#   cmake -DBUILD=<build folder> -DSOURCE=<source folder> -P InstalledGame.cmake
set(tmp $ENV{TMPDIR})
if(NOT tmp)
  set(tmp /tmp)
endif()
string(RANDOM LENGTH 10 tag)
set(scratch ${tmp}/vantora-installed-${tag})
set(prefix ${scratch}/prefix)
set(game ${prefix}/bin/vantora)
set(assets ${prefix}/share/vantora)
set(failures)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  file(REMOVE_RECURSE ${scratch})
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}${err}")
endif()
foreach(installed ${game} ${assets}/catalogue.json ${prefix}/share/applications/vantora.desktop
                  ${prefix}/share/icons/hicolor/256x256/apps/vantora.png)
  if(NOT EXISTS ${installed})
    list(APPEND failures "not installed: ${installed}")
  endif()
endforeach()
if(EXISTS ${assets}/levels/src)
  list(APPEND failures "the level sketches were installed (${assets}/levels/src)")
endif()

# The player has accepted the terms at an earlier start: otherwise the consent screen holds the level back.
file(WRITE ${scratch}/data/preferences.json "{\"AcceptedTOS\": 1}\n")
file(MAKE_DIRECTORY ${scratch}/elsewhere)

# run(NAME EXPECTED_STATUS env-args...): the installed game, headless, from the unrelated folder.
function(run name expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=VANTORA_ASSETS ${ARGN}
                          ${game} --headless --frames 600 --data-dir ${scratch}/data
                  WORKING_DIRECTORY ${scratch}/elsewhere RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${name}_output "${out}${err}" PARENT_SCOPE)
  if(NOT rc EQUAL expected)
    set(failures ${failures} "${name}: exited with ${rc}, expected ${expected}:\n${out}${err}" PARENT_SCOPE)
  endif()
endfunction()

macro(expect_in name text)
  string(FIND "${${name}_output}" "${text}" at)
  if(at EQUAL -1)
    list(APPEND failures "${name}: the output does not say \"${text}\":\n${${name}_output}")
  endif()
endmacro()

run(hidden 0 VANTORA_NO_SOURCE_ASSETS=1)
expect_in(hidden "Assets in ${assets} (install prefix)")
expect_in(hidden "Level loaded: ")
string(FIND "${hidden_output}" "${SOURCE}/assets" at)
if(NOT at EQUAL -1)
  list(APPEND failures "hidden: the source tree's assets were looked at:\n${hidden_output}")
endif()

# With the source tree in reach the installed assets still come first.
run(visible 0)
expect_in(visible "Assets in ${assets} (install prefix)")

# A wrong VANTORA_ASSETS is reported with the place it named and exit status 3.
run(wrong 3 VANTORA_ASSETS=${scratch}/elsewhere)
expect_in(wrong "${scratch}/elsewhere (VANTORA_ASSETS)")

file(REMOVE_RECURSE ${scratch})
if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${failures}")
endif()
message("the installed game ran from ${scratch}/elsewhere with its assets in ${assets}")
