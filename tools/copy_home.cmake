# Copies the data files of home/ into the build's home directory. A file is copied
# when it is missing there or when the source is newer, so that settings a user
# changed in the built home directory (NX4.CFG) survive the next build.
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(f ${files})
  if(NOT EXISTS ${DST}/${f} OR ${SRC}/${f} IS_NEWER_THAN ${DST}/${f})
    get_filename_component(d ${DST}/${f} DIRECTORY)
    file(COPY ${SRC}/${f} DESTINATION ${d})
  endif()
endforeach()
