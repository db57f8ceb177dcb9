# The Python interpreter of the build: its version names the folder the binding
# is installed into, and it runs the binding's tests, which import numpy and
# cv2. Debian's /usr/bin/python3 has both with python3-numpy and python3-opencv;
# a python3 earlier on PATH (pyenv, a virtual environment) may have neither, so
# Debian's is the hint when it has them. -DPython3_EXECUTABLE=... chooses another.
set(korvane_python_modules "import numpy, cv2")
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  execute_process(COMMAND /usr/bin/python3 -c "${korvane_python_modules}" RESULT_VARIABLE korvane_status
                  OUTPUT_QUIET ERROR_QUIET)
  if(korvane_status EQUAL 0)
    set(Python3_EXECUTABLE /usr/bin/python3)
  endif()
endif()
find_package(Python3 COMPONENTS Interpreter)

set(KORVANE_PYTHON_HAS_MODULES OFF)
if(Python3_Interpreter_FOUND)
  execute_process(COMMAND "${Python3_EXECUTABLE}" -c "${korvane_python_modules}" RESULT_VARIABLE korvane_status
                  OUTPUT_QUIET ERROR_QUIET)
  if(korvane_status EQUAL 0)
    set(KORVANE_PYTHON_HAS_MODULES ON)
  endif()
endif()
if(KORVANE_BUILD_TESTS AND NOT KORVANE_PYTHON_HAS_MODULES)
  message(WARNING "No Python 3 with numpy and cv2 (Debian: python3-numpy, python3-opencv) was found; "
          "the Python binding's tests will fail. Set -DPython3_EXECUTABLE=... to one that has them.")
endif()
