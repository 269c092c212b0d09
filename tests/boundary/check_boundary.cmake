# The host boundary: fm/, help/ and player/ never include a host/ header. Run as
#   cmake -DBUILD=<build dir> -DSRC=<source dir> -P check_boundary.cmake
# 1. A file compiled as fm/ files are, that includes a host header, fails to build
#    because the header is not found.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target nx_boundary_probe
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(result EQUAL 0)
  message(FATAL_ERROR "a file of fm/ including host/term/term.h was built")
endif()
if(NOT out MATCHES "host/term/term\\.h'? ?(file not found|: No such file)")
  message(FATAL_ERROR "the probe failed for another reason than a host header not found:\n${out}")
endif()
# 2. No include reaches host/ by another path ("../host/...").
foreach(dir fm help player)
  file(GLOB_RECURSE files ${SRC}/${dir}/*.cpp ${SRC}/${dir}/*.c ${SRC}/${dir}/*.h)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*/)?host/")
    if(lines)
      message(FATAL_ERROR "${f} includes a host header: ${lines}")
    endif()
  endforeach()
endforeach()
