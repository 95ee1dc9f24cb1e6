# The build holds the seam: a part of the engine that is not a backend
# cannot include SFML or ncurses, even though Debian installs both straight
# into /usr/include. Every header of the two libraries gets a stand-in that
# stops the compile with a #error; a part that must not see a library puts
# that library's stand-ins first on its include path.
set(TESSELINK_REFUSED_DIR "${CMAKE_BINARY_DIR}/refused-headers")

function(tesselink_write_refusals folder message)
  foreach(header IN LISTS ARGN)
    file(WRITE "${TESSELINK_REFUSED_DIR}/${folder}/${header}" "#error \"${message}\"\n")
  endforeach()
endfunction()

if(NOT EMSCRIPTEN)
  # SFML: every header the found SFML has.
  find_path(TESSELINK_SFML_INCLUDE_DIR SFML/Config.hpp
    HINTS "${SFML_DIR}/../../../include" "${SFML_DIR}/../../../../include")
  set(sfml_headers SFML/Graphics.hpp SFML/Window.hpp SFML/System.hpp SFML/Audio.hpp
                   SFML/Network.hpp SFML/OpenGL.hpp SFML/Config.hpp)
  if(TESSELINK_SFML_INCLUDE_DIR)
    file(GLOB_RECURSE found RELATIVE "${TESSELINK_SFML_INCLUDE_DIR}"
         "${TESSELINK_SFML_INCLUDE_DIR}/SFML/*.hpp" "${TESSELINK_SFML_INCLUDE_DIR}/SFML/*.h")
    list(APPEND sfml_headers ${found})
    list(REMOVE_DUPLICATES sfml_headers)
  endif()
  tesselink_write_refusals(sfml
    "SFML belongs to the window and audio backend parts (engine/platform/window, engine/platform/sfml): the rest of the engine reaches them through the seam in engine/platform"
    ${sfml_headers})

  # ncurses: its headers under each name they are included by.
  set(curses_headers)
  foreach(prefix "" "ncurses/" "ncursesw/")
    foreach(name curses.h ncurses.h term.h termcap.h form.h menu.h panel.h unctrl.h eti.h
                 ncurses_dll.h)
      list(APPEND curses_headers "${prefix}${name}")
    endforeach()
  endforeach()
  tesselink_write_refusals(curses
    "ncurses belongs to the terminal backend part (engine/platform/terminal): the rest of the engine reaches it through the seam in engine/platform"
    ${curses_headers})
endif()

# Puts the stand-ins of each library named ("sfml", "curses") in front of
# the target's include path.
function(tesselink_refuse_headers target)
  if(EMSCRIPTEN)
    return()
  endif()
  foreach(library IN LISTS ARGN)
    target_include_directories(${target} BEFORE PRIVATE "${TESSELINK_REFUSED_DIR}/${library}")
  endforeach()
endfunction()
