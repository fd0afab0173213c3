# Runs `savetool fixtures` into OUT and compares each file with the committed fixture in
# FIXTURES, so that the fixtures stay what the tool makes; then dumps the whole save.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${SAVETOOL} fixtures ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "savetool fixtures failed (${rc})")
endif()
foreach(name IN ITEMS good version1 unsaved cut damaged)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name}.dat ${FIXTURES}/${name}.dat
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${name}.dat differs from the fixture: run savetool fixtures tests/fixtures/system")
  endif()
endforeach()
execute_process(COMMAND ${SAVETOOL} dump ${FIXTURES}/good.dat OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT dump MATCHES "caption fixture" OR NOT dump MATCHES "Result = 3")
  message(FATAL_ERROR "savetool dump of good.dat:\n${dump}")
endif()
