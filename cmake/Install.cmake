# What `cmake --install` puts where: the programs, the menu entry, the icons,
# the AppStream metadata, the manual pages and the package's changelog and
# copyright. Included after every subdirectory, so that every target is known.
include(GNUInstallDirs)

set(CORVANE_RES_DIR ${PROJECT_SOURCE_DIR}/res)
set(CORVANE_MAN_DIR ${PROJECT_SOURCE_DIR}/docs/man)
set(CORVANE_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/cmake/debian)
set(CORVANE_APP_ID io.github.corvane.Corvane)
# Lower case, as Debian names the package and its documentation folder.
set(CORVANE_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/corvane)

set(corvane_programs corvane corvane-sim)
if(TARGET corvane-run)
  list(APPEND corvane_programs corvane-run)
endif()
install(TARGETS ${corvane_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CORVANE_RES_DIR}/corvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CORVANE_RES_DIR}/${CORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CORVANE_RES_DIR}/corvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 128 256)
  install(FILES ${CORVANE_RES_DIR}/corvane-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME corvane.png)
endforeach()

# The changelog names the version it describes; a release that forgot it
# would ship a package whose history stops one version early.
file(STRINGS ${CORVANE_DEBIAN_DIR}/changelog corvane_changelog_head LIMIT_COUNT 1)
if(NOT corvane_changelog_head MATCHES "^corvane \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog begins with \"${corvane_changelog_head}\", "
                      "not with an entry for version ${PROJECT_VERSION}")
endif()

# Manual pages and the changelog go out compressed, without a time stamp in
# the gzip header, so that the same sources give the same package.
find_program(CORVANE_GZIP gzip REQUIRED)
set(corvane_gzipped)
function(corvane_gzip source target)
  add_custom_command(OUTPUT ${target}
                     COMMAND ${CORVANE_GZIP} -9 -n -c ${source} > ${target}
                     DEPENDS ${source}
                     VERBATIM)
  set(corvane_gzipped ${corvane_gzipped} ${target} PARENT_SCOPE)
endfunction()

foreach(program IN LISTS corvane_programs)
  set(page ${CORVANE_MAN_DIR}/${program}.1)
  if(NOT EXISTS ${page})
    message(AUTHOR_WARNING "${program} is installed without a manual page: write docs/man/${program}.1")
    continue()
  endif()
  corvane_gzip(${page} ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/man)

corvane_gzip(${CORVANE_DEBIAN_DIR}/changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz ${CORVANE_DEBIAN_DIR}/copyright
        DESTINATION ${CORVANE_DOC_DIR})

# Everything the install rules take from the build: scripts/package builds
# this target alone instead of the tests and benchmarks.
add_custom_target(installables ALL DEPENDS ${corvane_gzipped})
add_dependencies(installables ${corvane_programs})
