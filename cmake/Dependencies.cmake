# zlib reads and writes REXPaint's .xp files. Emscripten's zlib is a port it
# would download, so the browser build goes without.
if(NOT EMSCRIPTEN)
  find_package(ZLIB)
  if(NOT ZLIB_FOUND)
    message(FATAL_ERROR "Tesselink: zlib not found. Install the Debian package zlib1g-dev "
                        "(scripts/install-deps).")
  endif()
  set(TESSELINK_ZLIB ON)
else()
  set(TESSELINK_ZLIB OFF)
endif()

# A browser build (Emscripten) has neither SFML nor ncurses: the engine
# draws on a canvas and plays through Web Audio instead.
if(EMSCRIPTEN)
  add_library(tesselink_sfml INTERFACE)
  add_library(tesselink_curses INTERFACE)
  return()
endif()

# SFML 3 first; Debian's 2.5 otherwise. TESSELINK_SFML_VERSION=2 or 3 forces
# one major version for whoever has both. tesselink_sfml carries whichever.
set(TESSELINK_SFML_VERSION "" CACHE STRING "SFML major version to build against: 3, 2, or empty for 3 then 2")
set_property(CACHE TESSELINK_SFML_VERSION PROPERTY STRINGS "" 3 2)

add_library(tesselink_sfml INTERFACE)
if(TESSELINK_SFML_VERSION STREQUAL "3")
  find_package(SFML 3 REQUIRED COMPONENTS Graphics Window System Audio)
elseif(TESSELINK_SFML_VERSION STREQUAL "")
  find_package(SFML 3 QUIET COMPONENTS Graphics Window System Audio)
elseif(NOT TESSELINK_SFML_VERSION STREQUAL "2")
  message(FATAL_ERROR "TESSELINK_SFML_VERSION must be 2, 3 or empty, not '${TESSELINK_SFML_VERSION}'")
endif()

if(SFML_FOUND AND SFML_VERSION VERSION_GREATER_EQUAL 3)
  set(TESSELINK_SFML_MAJOR 3)
  target_link_libraries(tesselink_sfml INTERFACE SFML::Graphics SFML::Window SFML::System SFML::Audio)
else()
  find_package(SFML 2.5 REQUIRED COMPONENTS graphics window system audio)
  set(TESSELINK_SFML_MAJOR 2)
  target_link_libraries(tesselink_sfml INTERFACE sfml-graphics sfml-window sfml-system sfml-audio)
  # SFML before 2.6 cannot decode MP3: the engine brings a decoder on libmpg123.
  # 2.6 decodes MP3 itself and must not get a second reader.
  if(SFML_VERSION VERSION_LESS 2.6)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
    target_link_libraries(tesselink_sfml INTERFACE PkgConfig::MPG123)
    target_compile_definitions(tesselink_sfml INTERFACE TESSELINK_MPG123=1)
  endif()
endif()
message(STATUS "Tesselink: SFML ${SFML_VERSION} (${SFML_DIR})")

if(UNIX AND NOT APPLE)
  find_package(X11 REQUIRED)
  if(NOT X11_Xext_FOUND)
    message(FATAL_ERROR "Tesselink: the X11 Xext library (libxext-dev) is missing")
  endif()
  # Xext's shared-memory images put composed frames into the window.
  target_link_libraries(tesselink_sfml INTERFACE X11::X11 X11::Xext)
endif()

# SFML's own font library: the window asks it which code points a font has.
find_package(Freetype REQUIRED)
target_link_libraries(tesselink_sfml INTERFACE Freetype::Freetype)

# ncurses draws the terminal display, in its wide-character build so that a
# cell shows any code point.
set(CURSES_NEED_NCURSES TRUE)
set(CURSES_NEED_WIDE TRUE)
# A build tree configured before the engine drew code points holds the narrow
# library in its cache, which FindCurses would keep: look again.
if(CURSES_NCURSES_LIBRARY AND NOT CURSES_NCURSES_LIBRARY MATCHES "ncursesw")
  unset(CURSES_NCURSES_LIBRARY CACHE)
  unset(CURSES_CURSES_LIBRARY CACHE)
  unset(CURSES_FORM_LIBRARY CACHE)
  unset(CURSES_EXTRA_LIBRARY CACHE)
endif()
find_package(Curses REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/TesselinkCurses.cmake)
add_library(tesselink_curses INTERFACE)
target_link_libraries(tesselink_curses INTERFACE Tesselink::ncurses)
