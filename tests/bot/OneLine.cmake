# `vantora --bot --headless --level L` writes exactly one line on standard output, in the
# player's form, and leaves (status 0) once the level and its screens are done.
execute_process(COMMAND ${VANTORA} --bot --headless --level ${LEVEL} --seed 4 --data-dir ${DATA}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
file(REMOVE_RECURSE ${DATA})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vantora --bot exited with ${status}:\n${err}")
endif()
string(REGEX MATCH "^bot level=${LEVEL} result=(won|lost) seconds=[0-9]+\\.[0-9][0-9] deaths=[0-9]+ kills=[0-9]+ coins=-?[0-9]+\n$" line "${out}")
if(NOT line)
  message(FATAL_ERROR "standard output is not one line of the player's form:\n${out}")
endif()
if(NOT err MATCHES "bot hash=[0-9a-f]+ frames=[0-9]+")
  message(FATAL_ERROR "no state hash on standard error:\n${err}")
endif()
