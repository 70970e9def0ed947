# Compiles a program's resource script and compares the resource stream with
# the one it is known to give, byte for byte (by its SHA-256).
#   cmake -DRC=<rc command> -DINCLUDE=<platform/include> -DSCRIPT=<x.rc>
#         -DOUT=<x.res> -DSHA256=<expected> -P same_resources.cmake
separate_arguments(rc_command UNIX_COMMAND "${RC}")
execute_process(COMMAND ${rc_command} -I ${INCLUDE} -o ${OUT}.cpp -r ${OUT} ${SCRIPT}
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "rc failed on ${SCRIPT}: ${errors}")
endif()
file(SHA256 ${OUT} actual)
if(NOT actual STREQUAL SHA256)
  message(FATAL_ERROR "${SCRIPT} now compiles to other resources (SHA-256 ${actual}, expected ${SHA256}). "
                      "If the change was meant, put the new value in switch/tests/CMakeLists.txt.")
endif()
message(STATUS "${SCRIPT}: the same resources")
