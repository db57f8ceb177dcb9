# Runs one host language's test program: makes its fixtures (the C layout of
# the records, a QR code as qrencode's ASCII), then runs the program.
# -DLAYOUT_PROGRAM= [-DEMULATOR=<runs it in a cross build>] -DRUN=<command;args> -DLIBRARY= -DPLAIN_LIBRARY= -DSTUB_LIBRARY= -DWORK= -DQR_DECODES=0|1
include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)
own_run_folder()
execute_process(COMMAND ${EMULATOR} "${LAYOUT_PROGRAM}" OUTPUT_FILE "${WORK}/layout.txt" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "record_layout failed: ${status}")
endif()

set(qr_text "KORVANE-HOST-42")
set(qr_decodes ${QR_DECODES})
find_program(QRENCODE qrencode)
if(qr_decodes AND NOT QRENCODE)
  message(STATUS "qrencode not found: the QR check is skipped")
  set(qr_decodes 0)
elseif(qr_decodes)
  execute_process(COMMAND "${QRENCODE}" -t ASCII -m 4 -o "${WORK}/qr.txt" "${qr_text}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "qrencode failed: ${status}")
  endif()
endif()

execute_process(COMMAND ${RUN} "${LIBRARY}" "${WORK}/layout.txt" "${WORK}/qr.txt" "${qr_text}" "${WORK}" ${qr_decodes}
                        "${PLAIN_LIBRARY}" "${STUB_LIBRARY}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "host test failed: ${status}")
endif()
file(REMOVE_RECURSE "${WORK}")
