# Fails unless the README's example program is the example file, verbatim:
#   cmake -DREADME=README.md -DEXAMPLE=examples/hello/main.cpp -P CheckReadmeExample.cmake
# The example is the first ```cpp block after the heading "## Building a game on the engine".
file(READ "${README}" readme)
string(FIND "${readme}" "## Building a game on the engine" section)
if(section EQUAL -1)
  message(FATAL_ERROR "README: no section \"Building a game on the engine\"")
endif()
string(SUBSTRING "${readme}" ${section} -1 readme)
string(FIND "${readme}" "```cpp\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "README: no ```cpp block in \"Building a game on the engine\"")
endif()
math(EXPR start "${start} + 7")
string(SUBSTRING "${readme}" ${start} -1 readme)
string(FIND "${readme}" "```" end)
string(SUBSTRING "${readme}" 0 ${end} block)
file(READ "${EXAMPLE}" example)
if(NOT block STREQUAL example)
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/readme-example.cpp" "${block}")
  message(FATAL_ERROR "The README's example differs from ${EXAMPLE}; compare with "
                      "${CMAKE_CURRENT_BINARY_DIR}/readme-example.cpp")
endif()
message(STATUS "The README's example is ${EXAMPLE}")
