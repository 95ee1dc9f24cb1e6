# Tesselink::ncurses, the library the terminal display draws with, from what
# find_package(Curses) with CURSES_NEED_NCURSES and CURSES_NEED_WIDE found:
# the wide-character ncursesw. An imported target, so the exported engine
# names it instead of the building machine's paths; the installed package
# makes it again on the machine that uses it. ncurses alone: the form
# library FindCurses adds is not used.
if(NOT TARGET Tesselink::ncurses)
  set(_tesselink_curses_libraries ${CURSES_LIBRARIES})
  if(CURSES_FORM_LIBRARY)
    list(REMOVE_ITEM _tesselink_curses_libraries ${CURSES_FORM_LIBRARY})
  endif()
  add_library(Tesselink::ncurses INTERFACE IMPORTED)
  set_target_properties(Tesselink::ncurses PROPERTIES
    INTERFACE_LINK_LIBRARIES "${_tesselink_curses_libraries}")
  unset(_tesselink_curses_libraries)
endif()
