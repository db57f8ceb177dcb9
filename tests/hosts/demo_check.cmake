# Runs the demo host and checks its exit code, its messages and its files.
#   cmake -DDEMO=<korvane-demo> -DWORK=<scratch folder, shared by runs>
#         -DMODE=<showcase|unreadable|arguments|closed_output> [-DQR_DECODES=0] [-DFOREIGN_LINES=1]
#         -P demo_check.cmake
# QR_DECODES=0: the library cannot decode QR codes, so the showcase must report
# none, and its QR texts are not checked.
# FOREIGN_LINES=1: the demo runs behind a script that prints GLib's messages on
# standard error before and after it, as OpenCV's GStreamer backend does now and
# then; the checks must still hold.
cmake_minimum_required(VERSION 3.16)
if(NOT DEFINED QR_DECODES)
  set(QR_DECODES 1)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)
own_run_folder()

if(FOREIGN_LINES)
  # Two messages as GStreamer printed them in runs of the demo: one of several
  # lines, set off by blank lines, and one of a single line.
  set(wrapper "${WORK}/with-foreign-lines/korvane-demo")
  file(WRITE "${wrapper}" "#!/bin/sh
printf '\\n(korvane-demo:4242): GStreamer-CRITICAL **: 02:21:19.048: \\n' >&2
printf 'Trying to dispose element pipeline0, but it is in READY instead of the NULL state.\\n' >&2
printf 'You need to explicitly set elements to the NULL state before\\n' >&2
printf 'dropping the final reference, to allow them to clean up.\\n\\n' >&2
\"${DEMO}\" \"$@\"
code=$?
printf '\\n(korvane-demo:4242): GStreamer-CRITICAL **: 02:21:18.959: ' >&2
printf 'gst_element_post_message: assertion (GST_IS_ELEMENT (element)) failed\\n' >&2
exit $code
")
  execute_process(COMMAND chmod 755 "${WORK}/with-foreign-lines" "${wrapper}")
  set(DEMO "${wrapper}")
endif()

# OpenCV's GStreamer backend lets GLib print messages on standard error now and
# then, about pipelines it tried and dropped, which no setting of the demo
# silences: "(korvane-demo:PID): GStreamer-CRITICAL **: ..." and the lines of
# the message that follow it up to a blank line, each message set off by a blank
# line before it. without_foreign_messages leaves them out of text; every other
# line stays, and a line of the demo's own ("korvane-demo: ...") is never taken
# for part of a message.
function(without_foreign_messages text out_var)
  set(header "^\\([^)\n]*:[0-9]+\\): [A-Za-z0-9_.-]+-(CRITICAL|WARNING|ERROR|Message|INFO|DEBUG) \\*\\*: ")
  set(kept "")
  set(in_message FALSE)
  set(blank FALSE)  # a blank line held back: it goes if a message follows
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
      set(line "${text}")
      set(text "")
      set(ending "")
    else()
      string(SUBSTRING "${text}" 0 ${end} line)
      math(EXPR rest "${end} + 1")
      string(SUBSTRING "${text}" ${rest} -1 text)
      set(ending "\n")
    endif()
    if(line MATCHES "${header}")
      set(in_message TRUE)
      set(blank FALSE)
    elseif(in_message AND NOT line MATCHES "^korvane-demo: ")
      if(line STREQUAL "")
        set(in_message FALSE)
      endif()
    elseif(line STREQUAL "" AND NOT blank)
      set(in_message FALSE)
      set(blank TRUE)
    else()
      if(blank)
        string(APPEND kept "\n")
      endif()
      set(in_message FALSE)
      set(blank FALSE)
      string(APPEND kept "${line}${ending}")
    endif()
  endwhile()
  if(blank)
    string(APPEND kept "\n")
  endif()
  set(${out_var} "${kept}" PARENT_SCOPE)
endfunction()

# demo_timeout, when set, bounds a run that might block.
function(run_demo expected_code)
  if(NOT demo_timeout)
    set(demo_timeout 240)
  endif()
  execute_process(COMMAND "${DEMO}" ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT ${demo_timeout})
  without_foreign_messages("${err}" err)
  if(NOT code STREQUAL "${expected_code}")
    message(FATAL_ERROR "korvane-demo ${ARGN}: exit code ${code}, expected ${expected_code}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# Inputs made with ffmpeg's test sources: a picture and a short clip.
function(make_input file)
  find_program(ffmpeg ffmpeg)
  if(NOT ffmpeg)
    message(FATAL_ERROR "ffmpeg is needed to make the demo's test inputs")
  endif()
  execute_process(COMMAND "${ffmpeg}" -nostdin -loglevel error -y -f lavfi ${ARGN} "${WORK}/${file}"
                  RESULT_VARIABLE code ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "ffmpeg could not make ${file}: ${err}")
  endif()
endfunction()

# A user error: exactly one line on standard error, naming the program, and nothing on standard output.
function(expect_one_error_line)
  string(REGEX MATCHALL "\n" lines "${err}")
  list(LENGTH lines count)
  if(NOT count EQUAL 1 OR NOT err MATCHES "^korvane-demo: " OR NOT out STREQUAL "")
    message(FATAL_ERROR "expected one error line and no output, got stdout:\n${out}\nstderr:\n${err}")
  endif()
endfunction()

if(MODE STREQUAL "showcase")
  run_demo(0 --output "${WORK}/out")
  foreach(file input-picture.png input-regions.png input-qr.png input-clip.avi gray.png otsu.png threshold.png
               dilate.png erode.png flip-vertical.png flip-horizontal.png invert.png mask.png components.png
               qr-annotated.png chain.png result.avi first-frame.png contact-sheet.png)
    if(NOT EXISTS "${WORK}/out/${file}")
      message(FATAL_ERROR "the showcase did not write ${file}\n${out}")
    endif()
    file(SIZE "${WORK}/out/${file}" size)
    if(size LESS 100)
      message(FATAL_ERROR "${file} is only ${size} bytes")
    endif()
  endforeach()
  if(QR_DECODES)
    set(qr_lines "QR text: \"Hello from Korvane64\""
                 "frame 1[6-9]: QR text \"clip code one: frames 16 to 31\""
                 "frame 4[0-3]: QR text \"clip code two: frames 40 to 55\"")
    set(clip_sightings 1)
  else()
    message(STATUS "QR texts not checked: DetectQrCode cannot decode in this build")
    set(qr_lines "no QR code decoded" ", 0 distinct QR texts")
    set(clip_sightings 0)
  endif()
  foreach(expected ${qr_lines} "Video done: 64 frames" "Pictures are in ${WORK}/out")
    if(NOT out MATCHES "${expected}")
      message(FATAL_ERROR "the showcase's output lacks '${expected}':\n${out}")
    endif()
  endforeach()
  # Each distinct QR text of the clip is reported once (none where nothing decodes).
  string(REGEX MATCHALL "clip code one" sightings "${out}")
  list(LENGTH sightings count)
  if(NOT count EQUAL clip_sightings)
    message(FATAL_ERROR "clip code one reported ${count} times:\n${out}")
  endif()
  # Quiet mode prints nothing.
  run_demo(0 --quiet --output "${WORK}/quiet" --ops gray,threshold=90 "${WORK}/out/input-picture.png")
  if(NOT out STREQUAL "" OR NOT err STREQUAL "" OR NOT EXISTS "${WORK}/quiet/02-threshold.png")
    message(FATAL_ERROR "--quiet printed something or wrote nothing:\n${out}${err}")
  endif()
elseif(MODE STREQUAL "unreadable")
  run_demo(3 --output "${WORK}/out" "${WORK}/no-such-picture.png")
  expect_one_error_line()
  file(WRITE "${WORK}/not-a-video.mp4" "these bytes are no video\n")
  run_demo(3 --quiet --output "${WORK}/out" --input "${WORK}/not-a-video.mp4")
  expect_one_error_line()
  run_demo(3 --output "${WORK}/out" "${WORK}")
  expect_one_error_line()
  # A FIFO would block the demo until some writer came: it is refused at once.
  execute_process(COMMAND mkfifo "${WORK}/fifo" RESULT_VARIABLE fifo_made)
  if(fifo_made EQUAL 0)
    set(demo_timeout 30)
    run_demo(3 --output "${WORK}/out" "${WORK}/fifo")
    unset(demo_timeout)
    expect_one_error_line()
  else()
    message(STATUS "FIFO input not checked: mkfifo failed")
  endif()
  # A PNG cut off halfway, in its pixel data: the demo's line only, not the decoder's own.
  make_input(picture.png -i testsrc=size=320x240 -frames:v 1)
  file(SIZE "${WORK}/picture.png" size)
  math(EXPR half "${size} / 2")
  execute_process(COMMAND head -c ${half} "${WORK}/picture.png" OUTPUT_FILE "${WORK}/cut-off.png")
  run_demo(3 --output "${WORK}/out" "${WORK}/cut-off.png")
  expect_one_error_line()
  # A file the user may not read is reported as that, not as an unknown format.
  # root reads every file, so as root the demo runs as nobody.
  file(COPY "${WORK}/picture.png" DESTINATION "${WORK}/locked")
  execute_process(COMMAND chmod 000 "${WORK}/locked/picture.png")
  execute_process(COMMAND chmod 755 "${WORK}" "${WORK}/locked")
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_program(setpriv setpriv)
  if(NOT uid STREQUAL "0")
    run_demo(3 --output "${WORK}/out" "${WORK}/locked/picture.png")
  elseif(setpriv)
    set(demo "${DEMO}")
    set(DEMO "${setpriv}")
    run_demo(3 --reuid=65534 --regid=65534 --clear-groups "${demo}" --output "${WORK}/out"
             "${WORK}/locked/picture.png")
    set(DEMO "${demo}")
  else()
    set(err "")
    message(STATUS "unreadable file not checked: running as root without setpriv")
  endif()
  if(err)
    expect_one_error_line()
    if(NOT err MATCHES "Permission denied")
      message(FATAL_ERROR "a file without read permission was reported as:\n${err}")
    endif()
  endif()
elseif(MODE STREQUAL "arguments")
  foreach(arguments "--frames;zero" "--no-such-option" "--ops;gray,blur" "--ops;threshold=high" "--camera;-1"
                    "--fourcc;MJPEG" "--output" "a.png;b.png" "--camera;0;a.png" "--quiet=yes")
    run_demo(2 ${arguments})
    expect_one_error_line()
  endforeach()
  # Codes that are not four printable ASCII characters, or that this build cannot
  # record with, are bad arguments, told before any work (no output folder yet).
  foreach(code zzzz "    " "ÄÖ" "MJP\t")
    run_demo(2 --output "${WORK}/fourcc" --fourcc "${code}")
    expect_one_error_line()
    if(EXISTS "${WORK}/fourcc")
      message(FATAL_ERROR "--fourcc '${code}' was refused only after the output folder was made")
    endif()
  endforeach()
  # A chain that does not fit its input is a bad argument too, told before anything is written.
  run_demo(2 --output "${WORK}/out" --ops otsu)
  expect_one_error_line()
  run_demo(1 --library "${WORK}/no-such-library.so" --output "${WORK}/out")
  expect_one_error_line()
  run_demo(0 --help)
  foreach(option --input --camera --output --ops --frames --fourcc --no-qr --library --quiet --help Examples)
    if(NOT out MATCHES "${option}")
      message(FATAL_ERROR "--help does not mention ${option}:\n${out}")
    endif()
  endforeach()
elseif(MODE STREQUAL "closed_output")
  # A reader that stops after the first line leaves the demo a closed standard
  # output: it still writes every file, and ends with 0.
  make_input(clip.avi -i testsrc=size=160x120:rate=25 -t 2 -c:v mpeg4)
  execute_process(COMMAND "${DEMO}" --output "${WORK}/out" "${WORK}/clip.avi"
                  COMMAND head -n 1
                  RESULTS_VARIABLE codes OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
  without_foreign_messages("${err}" err)
  list(GET codes 0 code)
  if(NOT code STREQUAL "0" OR NOT err STREQUAL "")
    message(FATAL_ERROR "with its output closed early the demo ended with ${code}:\n${out}\n${err}")
  endif()
  foreach(file result.avi first-frame.png contact-sheet.png)
    if(NOT EXISTS "${WORK}/out/${file}")
      message(FATAL_ERROR "with its output closed early the demo did not write ${file}")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "unknown MODE ${MODE}")
endif()

file(REMOVE_RECURSE "${WORK}")
