# The program's translations: each translations/vantorel_XX.ts compiled to a .qm by the host's
# lrelease (a cross build's Qt may have no tools of its own, nor Qt's LinguistTools package)
# and built into the window library's resources, under :/translations.
find_program(VANTOREL_LRELEASE NAMES lrelease lrelease-qt6
  HINTS /usr/lib/qt6/bin ${QT_HOST_PATH}/lib/qt6/bin ${QT_HOST_PATH}/bin
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(qm_files)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/translations)
foreach(language IN LISTS VANTOREL_LANGUAGES)
  set(ts ${PROJECT_SOURCE_DIR}/translations/vantorel_${language}.ts)
  set(qm ${PROJECT_BINARY_DIR}/translations/vantorel_${language}.qm)
  add_custom_command(OUTPUT ${qm}
    COMMAND ${VANTOREL_LRELEASE} -silent -removeidentical ${ts} -qm ${qm}
    DEPENDS ${ts} VERBATIM)
  list(APPEND qm_files ${qm})
endforeach()
qt_add_resources(vantorel_window vantorel_translations PREFIX /translations
  BASE ${PROJECT_BINARY_DIR}/translations FILES ${qm_files})
