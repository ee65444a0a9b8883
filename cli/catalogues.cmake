# The command's catalogues from translations/*.ts (catalogues.py), as the C++ source OUT, for
# the native command (cli/CMakeLists.txt) and the npm package's (npm/CMakeLists.txt).
function(vantorel_cli_catalogues out)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(inputs)
  foreach(language IN LISTS VANTOREL_LANGUAGES)
    list(APPEND inputs ${PROJECT_SOURCE_DIR}/translations/vantorel_${language}.ts)
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cli/catalogues.py ${out} ${inputs}
    DEPENDS ${PROJECT_SOURCE_DIR}/cli/catalogues.py ${inputs}
    COMMENT "The command's catalogues from translations/*.ts" VERBATIM)
endfunction()
