# The fishing program's --replay --fast from the command line, in a scratch
# folder (the assets are read from the program's own): a recorded round
# plays to its recorded end and prints it; a damaged copy is refused with
# status 1 and one line; flags that do not go together give the usage. A
# round recorded headless and killed with SIGKILL plays to its last check;
# one ended by SIGTERM is whole; a pipe is refused, not waited on; SIGTERM
# during playback stops it without a divergence.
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

# Headless and silent from here: the recordings are made at play speed.
set(ENV{TESSELINK_DISPLAY} null)
set(ENV{ALSOFT_DRIVERS} null)

# Killed once it has recorded two checks, however slowly it starts.
execute_process(COMMAND sh -c "\"$0\" --record killed.replay & pid=$!
    for i in $(seq 600); do grep -q '^c 60 ' killed.replay 2>/dev/null && break; sleep 0.1; done
    kill -KILL $pid; wait $pid" "${FISHING}"
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
file(READ "${WORK}/killed.replay" text)
if(NOT status EQUAL 137 OR text MATCHES "\nend ")
  message(FATAL_ERROR "killed: status ${status}, recorded '${text}'")
endif()
run_fishing(status stdout stderr --replay killed.replay --fast)
if(NOT status EQUAL 4 OR NOT stdout MATCHES
   "^Replay: Recording ends without its end line; played to its last check at frame [1-9][0-9]* \\([1-9][0-9]* checks passed\\)\\.\n$")
  message(FATAL_ERROR "killed playback: status ${status}, printed '${stdout}' '${stderr}'")
endif()

# Ended by SIGTERM while recording: the file is whole.
execute_process(COMMAND sh -c "\"$0\" --record ended.replay & pid=$!
    for i in $(seq 600); do grep -q '^c 30 ' ended.replay 2>/dev/null && break; sleep 0.1; done
    kill -TERM $pid; wait $pid" "${FISHING}"
  WORKING_DIRECTORY "${WORK}" OUTPUT_QUIET ERROR_QUIET)
run_fishing(status stdout stderr --replay ended.replay --fast)
if(NOT status EQUAL 0 OR NOT stdout MATCHES "^Replay: [0-9]+ frames, ")
  message(FATAL_ERROR "SIGTERM recording: status ${status}, printed '${stdout}' '${stderr}'")
endif()

execute_process(COMMAND mkfifo "${WORK}/pipe.replay")
run_fishing(status stdout stderr --replay pipe.replay --fast)
if(NOT status EQUAL 1 OR NOT stderr STREQUAL "Replay: Refused 'pipe.replay': it is a FIFO.\n")
  message(FATAL_ERROR "pipe: status ${status}, printed '${stdout}' '${stderr}'")
endif()

# Stopped by SIGTERM once playback is under way.
file(REMOVE "${WORK}/tesselink.log")
execute_process(COMMAND sh -c "\"$0\" --replay killed.replay & pid=$!
    for i in $(seq 600); do grep -q 'Replay: Playing' tesselink.log 2>/dev/null && break; sleep 0.1; done
    sleep 0.5; kill -TERM $pid; wait $pid" "${FISHING}"
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE stdout ERROR_QUIET)
if(NOT status EQUAL 0 OR NOT stdout MATCHES "^Replay: Stopped by a stop signal at frame [0-9]+ of ")
  message(FATAL_ERROR "stopped playback: status ${status}, printed '${stdout}'")
endif()
