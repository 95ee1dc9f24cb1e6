# The fishing program's --replay --fast from the command line, in a scratch
# folder (the assets are read from the program's own): a recorded round
# plays to its recorded end and prints it; a damaged copy is refused with
# status 1 and one line; flags that do not go together give the usage.
#   cmake -DFISHING=... -DREPLAYS=... -DWORK=... -P replay_cli.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run_fishing out_status out_stdout out_stderr)
  execute_process(COMMAND "${FISHING}" ${ARGN}
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status
    OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr TIMEOUT 60)
  set(${out_status} "${status}" PARENT_SCOPE)
  set(${out_stdout} "${stdout}" PARENT_SCOPE)
  set(${out_stderr} "${stderr}" PARENT_SCOPE)
endfunction()

foreach(round catch miss)
  file(STRINGS "${REPLAYS}/${round}.log" expected REGEX "^Replay: Finished at frame")
  string(REGEX REPLACE "^Replay: Finished at frame ([0-9]+): ([0-9]+) checks passed, final hash ([0-9a-f]+)\\.$"
         "Replay: \\1 frames, \\2 checks passed, final hash \\3.\n" expected "${expected}")
  run_fishing(status stdout stderr --replay "${REPLAYS}/${round}.replay" --fast)
  if(NOT status EQUAL 0 OR NOT stdout STREQUAL expected)
    message(FATAL_ERROR "${round}: status ${status}, printed '${stdout}' '${stderr}', expected '${expected}'")
  endif()
endforeach()

file(READ "${REPLAYS}/catch.replay" text)
string(REPLACE "\nseed 3\n" "\nseed 4\n" text "${text}")
file(WRITE "${WORK}/damaged.replay" "${text}")
run_fishing(status stdout stderr --replay damaged.replay --fast)
file(READ "${WORK}/tesselink.log" log)
string(REGEX MATCHALL "Replay: [^\n]*" lines "${log}")
if(NOT status EQUAL 1 OR NOT lines MATCHES "^Replay: Refused 'damaged.replay': line [0-9]+: the contents do not match their checksum \\(corrupted\\)\\.$"
   OR NOT stderr MATCHES "^Replay: Refused 'damaged.replay'")
  message(FATAL_ERROR "damaged: status ${status}, log '${lines}', stderr '${stderr}'")
endif()

run_fishing(status stdout stderr --record a.replay --replay b.replay)
if(NOT status EQUAL 2 OR NOT stderr MATCHES "usage: ")
  message(FATAL_ERROR "conflicting flags: status ${status}, stderr '${stderr}'")
endif()
