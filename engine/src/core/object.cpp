#include "eng/object.h"

#include <cstdlib>
#include <memory>
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define ENG_HAS_CXXABI 1
#endif

namespace eng {
namespace detail {
CloneContext* activeCloneContext = nullptr;
}

std::string demangle(const char* mangled) {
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
