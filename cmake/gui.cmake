# The wx editor, its built-in resources and its GUI tests.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base html adv)
include(${wxWidgets_USE_FILE})
pkg_check_modules(WXMATHPLOT REQUIRED cb_wxmathplot)
# GTK itself, for the few places where the editor has to undo what GTK adds on its own: they
# all live in gtk/ (the check gtk_calls_stay_in_their_folder below holds them there).
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)

file(GLOB KRVGUI_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/gtk/*.cpp ${CMAKE_SOURCE_DIR}/base/*.cpp ${CMAKE_SOURCE_DIR}/app/*.cpp
     ${CMAKE_SOURCE_DIR}/editor/*.cpp ${CMAKE_SOURCE_DIR}/panel/*.cpp
     ${CMAKE_SOURCE_DIR}/dialogs/*.cpp ${CMAKE_SOURCE_DIR}/images/*.cpp)
list(FILTER KRVGUI_SOURCES EXCLUDE REGEX ".*/app/main\\.cpp$")

# The drawn pictures: the generator draws them from the front panel's layout table at
# build time, as XPM data in a source file of the build directory.
find_package(ZLIB REQUIRED)
file(GLOB PICTURE_GENERATOR_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/images/generator/*.cpp)
add_executable(picture_generator ${PICTURE_GENERATOR_SOURCES})
target_include_directories(picture_generator PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(picture_generator PRIVATE ZLIB::ZLIB)
set(GENERATED_PICTURES ${CMAKE_BINARY_DIR}/generated/generated_pictures.cpp)
add_custom_command(OUTPUT ${GENERATED_PICTURES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND picture_generator --source ${GENERATED_PICTURES}
  DEPENDS picture_generator
  COMMENT "Drawing the front panel's pictures and the icons"
  VERBATIM)
list(APPEND KRVGUI_SOURCES ${GENERATED_PICTURES})
# The desktop menu's icons are kept in the repository; they must be the generator's.
add_test(NAME program_icons_match_generator
         COMMAND picture_generator --check-icons ${CMAKE_SOURCE_DIR}/images/icons)
set_tests_properties(program_icons_match_generator PROPERTIES LABELS unit)

# Everything of the editor but its entry point, so GUI tests link the real windows.
add_library(krvgui STATIC ${KRVGUI_SOURCES})
target_include_directories(krvgui PUBLIC ${CMAKE_SOURCE_DIR} ${WXMATHPLOT_INCLUDE_DIRS})
target_link_libraries(krvgui PUBLIC krvcore ${wxWidgets_LIBRARIES} ${WXMATHPLOT_LDFLAGS} PkgConfig::GTK3)
target_link_options(krvgui PUBLIC "-Wl,-rpath,${WXMATHPLOT_LIBRARY_DIRS}")

add_executable(krv-editor ${CMAKE_SOURCE_DIR}/app/main.cpp)
target_link_libraries(krv-editor PRIVATE krvgui)
set_source_files_properties(${CMAKE_SOURCE_DIR}/app/editor_command_line.cpp
                            ${CMAKE_SOURCE_DIR}/app/krv_main_frame.cpp PROPERTIES
                            COMPILE_DEFINITIONS KRV_VERSION="${PROJECT_VERSION}")
# --help and --version print and end the program without a display (none is given here);
# an unknown option is one line on standard error, exit 2. (More than one library name
# goes on to the window: tests/gui.)
add_test(NAME editor_command_line
         COMMAND sh -c "unset DISPLAY WAYLAND_DISPLAY
           [ \"$(\"$1\" --version)\" = 'krv-editor ${PROJECT_VERSION}' ] || exit 1
           \"$1\" --help | grep -q '^usage: krv-editor \\[LIBRARY\\]$' || exit 1
           \"$1\" --bogus a.krv >out 2>err; [ $? -eq 2 ] && [ ! -s out ] || exit 1
           [ \"$(cat err)\" = \"krv-editor: unknown option '--bogus' (see 'krv-editor --help')\" ]" sh $<TARGET_FILE:krv-editor>)
set_tests_properties(editor_command_line PROPERTIES LABELS unit
                     WORKING_DIRECTORY ${CMAKE_BINARY_DIR})

# The X server's test extension, for clicks the program cannot see coming (the GUI tests
# and the editor's benchmark).
pkg_check_modules(XTST REQUIRED IMPORTED_TARGET xtst x11)
file(GLOB GUI_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/gui/*.cpp)
if(GUI_TEST_SOURCES)
  add_executable(gui_tests ${GUI_TEST_SOURCES})
  target_link_libraries(gui_tests PRIVATE krvgui GTest::gtest PkgConfig::XTST)
  # What a screen reader gets: the windows read through the accessibility bus by a reader
  # of its own process, as an assistive program reads them.
  pkg_check_modules(ATSPI REQUIRED IMPORTED_TARGET atspi-2 gobject-2.0 glib-2.0)
  add_executable(read_tree ${CMAKE_SOURCE_DIR}/tests/screen_reader/read_tree.cpp)
  target_link_libraries(read_tree PRIVATE PkgConfig::ATSPI)
  add_dependencies(gui_tests read_tree)
  target_compile_definitions(gui_tests PRIVATE ACCESSIBLE_READER_PATH="$<TARGET_FILE:read_tree>")
  target_compile_definitions(gui_tests PRIVATE KRV_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    KRVTOOL_PATH="$<TARGET_FILE:krvtool>" KRV_VERSION="${PROJECT_VERSION}")
  # What the editor saves is read back by the command-line tool.
  add_dependencies(gui_tests krvtool)
  # GUI tests need a display: scripts/test runs ctest under xvfb-run.
  add_test(NAME gui_tests COMMAND gui_tests --gtest_filter=-Contrast.*:ScreenReader.*)
  # Alone: its transfers run against the emulator in real time, and other tests running
  # beside it on a small machine could stretch an answer wait past its time-out.
  set_tests_properties(gui_tests PROPERTIES LABELS gui TIMEOUT 600 RUN_SERIAL TRUE)
  # Every text readable under the light, the dark and the high-contrast theme (all three
  # come with GTK itself).
  foreach(theme light=Adwaita dark=Adwaita:dark high_contrast=HighContrast)
    string(REPLACE "=" ";" theme ${theme})
    list(GET theme 0 name)
    list(GET theme 1 gtk_theme)
    add_test(NAME gui_contrast_${name} COMMAND gui_tests --gtest_filter=Contrast.*)
    set_tests_properties(gui_contrast_${name} PROPERTIES LABELS gui TIMEOUT 120 RUN_SERIAL TRUE
                         ENVIRONMENT GTK_THEME=${gtk_theme})
  endforeach()
  # What a screen reader gets, under a session bus of its own (which starts the
  # accessibility bus when the toolkit asks for it), with the toolkit's bridge on whatever
  # the environment says; here a missing bus fails the tests instead of skipping them.
  find_program(DBUS_RUN_SESSION dbus-run-session REQUIRED)
  add_test(NAME gui_screen_reader
           COMMAND env -u NO_AT_BRIDGE KRV_NEED_ACCESSIBILITY=1 ${DBUS_RUN_SESSION} -- $<TARGET_FILE:gui_tests>
                   --gtest_filter=ScreenReader.*)
  set_tests_properties(gui_screen_reader PROPERTIES LABELS gui TIMEOUT 300 RUN_SERIAL TRUE)
  # The front panel and the toolbar at 2x: the pictures drawn for that scale, clicks in the
  # layout's units.
  add_test(NAME gui_panel_2x COMMAND gui_tests --gtest_filter=Panel.*:ImageTable.*)
  set_tests_properties(gui_panel_2x PROPERTIES LABELS gui TIMEOUT 300 RUN_SERIAL TRUE
                       ENVIRONMENT GDK_SCALE=2)
endif()

# The help book: the pages of help/ zipped into the archive that Help opens, next to the
# editor.
find_program(ZIP_PROGRAM zip REQUIRED)
file(GLOB HELP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/help/*)
# The program looks for it by this name (KRV_HELP_BOOK).
set(HELP_BOOK_NAME krv_cfg_soft_hlp_v15.htb)
set(HELP_BOOK ${CMAKE_BINARY_DIR}/${HELP_BOOK_NAME})
set_source_files_properties(${CMAKE_SOURCE_DIR}/app/help_book.cpp PROPERTIES
                            COMPILE_DEFINITIONS KRV_HELP_BOOK="${HELP_BOOK_NAME}")
add_custom_command(OUTPUT ${HELP_BOOK}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${HELP_BOOK}
  COMMAND ${ZIP_PROGRAM} -q -X -j ${HELP_BOOK} ${HELP_SOURCES}
  DEPENDS ${HELP_SOURCES}
  COMMENT "Zipping the help book"
  VERBATIM)
add_custom_target(help_book ALL DEPENDS ${HELP_BOOK})
add_dependencies(krv-editor help_book)
if(TARGET gui_tests)
  add_dependencies(gui_tests help_book)
  if(TARGET preset_library)
    add_dependencies(gui_tests preset_library)
  endif()
endif()

# Start-up benchmark (not run by the tests): the editor against a minimal wx frame.
add_executable(bench_minimal_frame ${CMAKE_SOURCE_DIR}/bench/minimal_frame.cpp)
target_link_libraries(bench_minimal_frame PRIVATE ${wxWidgets_LIBRARIES})
target_include_directories(bench_minimal_frame PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(bench_minimal_frame PROPERTIES OUTPUT_NAME minimal_frame
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_executable(bench_widget_floor ${CMAKE_SOURCE_DIR}/bench/widget_floor.cpp)
target_link_libraries(bench_widget_floor PRIVATE ${wxWidgets_LIBRARIES})
target_include_directories(bench_widget_floor PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(bench_widget_floor PROPERTIES OUTPUT_NAME widget_floor
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_executable(bench_startup ${CMAKE_SOURCE_DIR}/bench/startup.cpp)
target_compile_definitions(bench_startup PRIVATE
  KRV_EDITOR_PATH="$<TARGET_FILE:krv-editor>"
  MINIMAL_FRAME_PATH="$<TARGET_FILE:bench_minimal_frame>"
  WIDGET_FLOOR_PATH="$<TARGET_FILE:bench_widget_floor>")
add_dependencies(bench_startup krv-editor bench_minimal_frame bench_widget_floor)
set_target_properties(bench_startup PROPERTIES OUTPUT_NAME startup
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

# The editor's own benchmark (not run by the tests): showing controls on every page, and
# with --transfers the whole-library transfers from its buttons.
add_executable(bench_editor ${CMAKE_SOURCE_DIR}/bench/editor.cpp ${CMAKE_SOURCE_DIR}/bench/x_hand.cpp)
target_link_libraries(bench_editor PRIVATE krvgui PkgConfig::XTST)
set_target_properties(bench_editor PROPERTIES OUTPUT_NAME editor
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(bench_editor preset_library)

# Hearing the device (not run by the tests): matching, Follow's latency, the monitor under
# a thousand messages a second.
add_executable(bench_listen ${CMAKE_SOURCE_DIR}/bench/listen.cpp)
target_link_libraries(bench_listen PRIVATE krvgui)
set_target_properties(bench_listen PROPERTIES OUTPUT_NAME listen
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
