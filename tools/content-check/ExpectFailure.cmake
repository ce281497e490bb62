# Runs the content check over ROOT and passes only when it exits with 1 and names the
# broken file, object and field.
execute_process(COMMAND ${TOOL} ${ROOT} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "content-check exited with ${rc}, expected 1")
endif()
foreach(expected
    "levels/patrol.tmj: object 'Lookout' (id 7): field 'Route.closed': expected true or false, got \"yes\""
    "templates/marker.json: object 'Marker': field 'components': unknown component \"Nope\""
    "catalogue.json: asset 'lost': field 'file': file '../../etc/passwd' leaves the assets folder"
    "strings/de.json: field 'extra.key': key is missing from the English table"
    "items/bad-icon.json: asset 'items/bad-icon': field 'icon': no icon named \"flamethrower\""
    "levels/patrol.tmj: map: field 'PlayerStart': no object named \"PlayerStart\""
    "levels/patrol.tmj: map: field 'Exit': no object named \"Exit\""
    "levels/starts.tmj: object 'PlayerStart' (id 2): field 'name': a second PlayerStart (the first is id 1)"
    "levels/starts.tmj: object 'Sign' (id 3): field 'text': text objects are not used")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the report: ${expected}")
  endif()
endforeach()
