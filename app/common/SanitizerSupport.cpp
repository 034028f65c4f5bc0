#include "common/SanitizerSupport.h"

#ifdef VANTOREL_ASAN
#include <dlfcn.h>
#include <link.h>
#endif

namespace app {

void keepLibrariesForLeakReports() {
#ifdef VANTOREL_ASAN
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        // Opening an already loaded library again with RTLD_NODELETE marks it never to unload;
        // the handle itself is not needed.
        if (info->dlpi_name && info->dlpi_name[0])
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

}  // namespace app
