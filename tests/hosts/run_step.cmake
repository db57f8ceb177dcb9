# run(command...): runs one step of a host check script and stops the script,
# with the step's output, when it fails; its standard output is left in `out`.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 280)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "failed (${code}): ${ARGN}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# own_run_folder(): points WORK at a new folder of this run's own under WORK.
# Two runs of the suite in one build tree at once must not remove or overwrite
# each other's files. A run that passes removes its folder at its end
# (file(REMOVE_RECURSE "${WORK}")); one that fails leaves it for a look.
function(own_run_folder)
  file(MAKE_DIRECTORY "${WORK}")
  execute_process(COMMAND mktemp -d "${WORK}/run-XXXXXX" OUTPUT_VARIABLE folder OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE made)
  if(NOT made EQUAL 0 OR NOT IS_DIRECTORY "${folder}")
    message(FATAL_ERROR "could not make a folder of this run's own under ${WORK}")
  endif()
  execute_process(COMMAND chmod 755 "${folder}")
  set(WORK "${folder}" PARENT_SCOPE)
endfunction()
