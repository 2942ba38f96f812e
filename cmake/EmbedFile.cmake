# Writes OUTPUT, a C++ source defining `SYMBOL` (a std::string_view over the bytes of INPUT).
# Run as: cmake -DINPUT=… -DOUTPUT=… -DSYMBOL=… -P EmbedFile.cmake
file(READ "${INPUT}" content HEX)
string(LENGTH "${content}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT}; do not edit.
#include <string_view>

namespace kelvora {
namespace {
constexpr char ${SYMBOL}Bytes[] = {
    ${bytes}'\\0'};
} // namespace
extern const std::string_view ${SYMBOL}(${SYMBOL}Bytes, ${size});
} // namespace kelvora
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
