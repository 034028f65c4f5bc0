# Writes OUT, a header holding a 64-bit key made of the contents of FILES and of the words in SALT
# (compiler and build settings), so any change to what makes the game's pictures and sounds gives
# a new key. The header is rewritten only when the key changes.
set(text "${SALT}")
foreach(f ${FILES})
  file(SHA256 ${f} h)
  string(APPEND text "|${h}")
endforeach()
string(SHA256 all "${text}")
string(SUBSTRING "${all}" 0 16 key)
set(content "#pragma once\n// Made by the build from the sources that paint and synthesise the game's content.\n#include <cstdint>\ninline constexpr uint64_t kGeneratorKey = 0x${key}ull;\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE ${OUT} "${content}")
