# Installation as a desktop program, and its Debian package.
#
# The editor finds its data files in its own directory (the directory of the resolved
# executable), so the executable, the preset library and the help book are installed
# together in one private folder; bin/ gets a link to the executable. krvtool needs
# nothing beside it and goes straight into bin/.
include(GNUInstallDirs)

set(KRV_PACKAGE_NAME krv-editor)
set(KRV_PROGRAM_DIR lib/${KRV_PACKAGE_NAME})
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS krvtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Completion of krvtool's commands, options, control, field and template names in bash.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/krvtool.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME krvtool)

if(TARGET krv-editor)
  install(TARGETS krv-editor RUNTIME DESTINATION ${KRV_PROGRAM_DIR})
  install(FILES ${CMAKE_BINARY_DIR}/qlnlib.xkr ${HELP_BOOK} DESTINATION ${KRV_PROGRAM_DIR})

  # bin/krv-editor: a relative link, so the tree works under any prefix and DESTDIR.
  file(RELATIVE_PATH KRV_LINK_TARGET /${CMAKE_INSTALL_BINDIR} /${KRV_PROGRAM_DIR}/krv-editor)
  set(KRV_LINK ${CMAKE_BINARY_DIR}/install/krv-editor)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
  file(CREATE_LINK ${KRV_LINK_TARGET} ${KRV_LINK} SYMBOLIC)
  install(FILES ${KRV_LINK} DESTINATION ${CMAKE_INSTALL_BINDIR})

  # Menu entry, file types and the program icon at every size that images/icons has.
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/krv-editor.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/krv-editor.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  file(GLOB KRV_ICONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/images/icons/krv-editor-*.png)
  # The editor links wxMathPlot from its Debian package's private folder (see gui.cmake);
  # the override tells lintian that this search path is intended.
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${KRV_PACKAGE_NAME})
  foreach(icon ${KRV_ICONS})
    string(REGEX MATCH "krv-editor-([0-9]+)\\.png$" matched ${icon})
    if(matched)
      set(size ${CMAKE_MATCH_1})
      install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
              RENAME krv-editor.png)
    endif()
  endforeach()
endif()

set(CPACK_PACKAGE_CONTACT "Korvane Editor developers <krv-editor@quillane.example>"
    CACHE STRING "Maintainer of the Debian package")
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)

# Manual pages, compressed as Debian wants them (no name or time stamp in the gzip header,
# so the package is the same from build to build).
find_program(GZIP_PROGRAM gzip REQUIRED)
file(GLOB KRV_MANUAL_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/doc/*.1)
set(KRV_COMPRESSED_PAGES)
foreach(page ${KRV_MANUAL_PAGES})
  get_filename_component(name ${page} NAME)
  set(out ${CMAKE_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "${GZIP_PROGRAM} -9n < '${page}' > '${out}'"
    DEPENDS ${page}
    VERBATIM)
  list(APPEND KRV_COMPRESSED_PAGES ${out})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${KRV_COMPRESSED_PAGES})
install(FILES ${KRV_COMPRESSED_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The package's own documents: copyright and the change log (filled in with the version
# and the maintainer below).
set(KRV_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${KRV_CHANGELOG}
  COMMAND sh -c "${GZIP_PROGRAM} -9n < '${CMAKE_BINARY_DIR}/changelog' > '${KRV_CHANGELOG}'"
  DEPENDS ${CMAKE_BINARY_DIR}/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${KRV_CHANGELOG})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${KRV_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${KRV_PACKAGE_NAME})

# ---- the Debian package: `cpack` in the build folder ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KRV_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration editor for the Korvane MIDI control surface")
# CPack puts the summary first and indents the rest, with "." for the empty line.
set(CPACK_PACKAGE_DESCRIPTION
    "The Korvane is a USB/MIDI hardware control surface with knobs, sliders, a
crossfader, a joystick, buttons, an LFO, an arpeggiator and a motion sampler.
This editor decides what every control sends, keeps whole setups in library
files, imports the text libraries of the older Lorrisant controller, exports a
readable summary and moves libraries to and from the device over System
Exclusive.

The command-line tool krvtool makes, edits, checks, converts, compares, imports
and exports library files without a display, and sends them to and receives
them from the device.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies (wxWidgets, PortMidi, wxMathPlot from codeblocks-contrib, the
# C++ run-time) are read off the executables by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
