# The package's tarball: npm pack of the folder PACKAGE (the same times, modes and order for
# every entry), recompressed by gzip -9n as OUT. npm compresses with node's zlib, whose output
# differs between node 18 and 20 for the same tar; gzip's is the same on Debian 12 and 13.
#   cmake -DNPM=npm -DGZIP=gzip -DPACKAGE=DIR -DOUT=FILE.tgz [-DNPM_CACHE=DIR] -P pack.cmake
get_filename_component(out_dir ${OUT} DIRECTORY)
set(packed ${out_dir}/npm-pack)
file(REMOVE_RECURSE ${packed})
file(MAKE_DIRECTORY ${packed})
if(NOT NPM_CACHE)
  set(NPM_CACHE ${packed}/cache)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env npm_config_cache=${NPM_CACHE}
    ${NPM} pack --pack-destination ${packed} --loglevel=error
  WORKING_DIRECTORY ${PACKAGE} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(GLOB tarballs ${packed}/*.tgz)
list(LENGTH tarballs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "npm pack made ${count} tarballs in ${packed}")
endif()
execute_process(COMMAND ${GZIP} -dc ${tarballs} COMMAND ${GZIP} -9n OUTPUT_FILE ${OUT}
  COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${packed})
