#include "eng/object.h"

#include <cctype>
#include <cstdlib>
#include <memory>
// The browser build goes without the library's demangler (tens of kilobytes of wasm): the names
// the log shows are plain classes, which the reader below handles by itself.
#if __has_include(<cxxabi.h>) && !defined(__EMSCRIPTEN__)
#include <cxxabi.h>
#define ENG_HAS_CXXABI 1
#endif

namespace eng {
namespace detail {
thread_local CloneContext* activeCloneContext = nullptr;
}

namespace {
// The last name of a mangled class name without templates ("11EnemyScript", "N3eng6CameraE"),
// or empty for anything else.
std::string plainClassName(const char* mangled) {
  const char* p = mangled;
  bool nested = *p == 'N';
  if (nested) ++p;
  std::string last;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    size_t len = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) len = len * 10 + size_t(*p++ - '0');
    for (size_t i = 0; i < len; ++i)
      if (!p[i]) return {};
    last.assign(p, len);
    p += len;
    if (!nested) break;
  }
  if (nested && *p++ != 'E') return {};
  return *p ? std::string() : last;
}
}  // namespace

std::string demangle(const char* mangled) {
  if (std::string plain = plainClassName(mangled); !plain.empty()) return plain;
#ifdef ENG_HAS_CXXABI
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> out(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && out ? out.get() : mangled;
#else
  std::string name = mangled;
#endif
  // Log lines read better without namespaces.
  auto colon = name.rfind("::");
  if (colon != std::string::npos && name.find('<') == std::string::npos)
    name = name.substr(colon + 2);
  return name;
}

}  // namespace eng
