# The same commit builds the same bytes, whatever the folder, the time, the umask or the
# locale of the build.

# No build's own paths in the objects: debug information and __FILE__ name the files
# relative to the source and build folders, and the folder the compiler ran in (the build
# folder, in debug information) by its name alone, as a build folder inside the tree is.
# The later option wins where both match.
get_filename_component(vantorel_build_name ${PROJECT_BINARY_DIR} NAME)
add_compile_options(-ffile-prefix-map=${PROJECT_BINARY_DIR}=${vantorel_build_name}
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
# moc's files include each header by its path under an include folder, not by a path from
# the build folder to the source, which changes wherever the build folder lies.
set(CMAKE_AUTOMOC_PATH_PREFIX ON)
# Nor the cache's path to the libraries built for another system.
foreach(root IN ITEMS VANTOREL_WASM_ROOT VANTOREL_WINDOWS_PREFIX VANTOREL_WINDOWS_GMP_PREFIX)
  if(${root})
    add_compile_options(-ffile-prefix-map=${${root}}/=${root}/)
  endif()
endforeach()

# Every time stamp the tools write (rcc's resource times, the PE header's, the package's
# file times) is the last commit's: SOURCE_DATE_EPOCH as given, else from git, else the time
# of this file, which an unpacked source archive sets to the commit's.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(VANTOREL_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  find_package(Git QUIET)
  if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE VANTOREL_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET)
  endif()
  if(NOT VANTOREL_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    file(TIMESTAMP ${CMAKE_CURRENT_LIST_FILE} VANTOREL_SOURCE_DATE_EPOCH "%s" UTC)
  endif()
endif()
# rcc and MinGW's linker read it from the environment of each rule that runs them.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
  "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VANTOREL_SOURCE_DATE_EPOCH}")
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK
  "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VANTOREL_SOURCE_DATE_EPOCH}")

# Installed folders get the same modes under any umask (files already do).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
