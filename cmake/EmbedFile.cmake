# Writes a C++ source holding a file's bytes as an array, at build time:
#   cmake -DINPUT=<file> -DOUTPUT=<source.cpp> -DNAME=<array name> -P EmbedFile.cmake
# The source defines tq::platform::<NAME> and <NAME>_SIZE.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# A line break every 32 bytes keeps the generated file readable.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],))" "\\1\n" bytes "${bytes}")
get_filename_component(source_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated at build time from ${source_name}; not committed.
#include <cstddef>

namespace tq::platform {

extern const unsigned char ${NAME}[];
extern const std::size_t ${NAME}_SIZE;

const unsigned char ${NAME}[] = {
${bytes}
};
const std::size_t ${NAME}_SIZE = ${size};

} // namespace tq::platform
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
