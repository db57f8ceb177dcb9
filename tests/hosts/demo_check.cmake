# Runs the demo host and checks its exit code, its messages and its files.
#   cmake -DDEMO=<korvane-demo> -DWORK=<scratch folder> -DMODE=<showcase|unreadable|arguments>
#         [-DQR_DECODES=0] -P demo_check.cmake
# QR_DECODES=0: the library cannot decode QR codes, so the showcase must report
# none, and its QR texts are not checked.
cmake_minimum_required(VERSION 3.16)
if(NOT DEFINED QR_DECODES)
  set(QR_DECODES 1)
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run_demo expected_code)
  execute_process(COMMAND "${DEMO}" ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 240)
  if(NOT code STREQUAL "${expected_code}")
    message(FATAL_ERROR "korvane-demo ${ARGN}: exit code ${code}, expected ${expected_code}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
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
elseif(MODE STREQUAL "arguments")
  foreach(arguments "--frames;zero" "--no-such-option" "--ops;gray,blur" "--ops;threshold=high" "--camera;-1"
                    "--fourcc;MJPEG" "--output" "a.png;b.png" "--camera;0;a.png" "--quiet=yes")
    run_demo(2 ${arguments})
    expect_one_error_line()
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
else()
  message(FATAL_ERROR "unknown MODE ${MODE}")
endif()
