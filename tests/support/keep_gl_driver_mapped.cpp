// Keeps Mesa's software GL driver mapped until the process exits, in the sanitizer build's
// display tests. A test that brings the real window up and down (SDL over EGL) has EGL unload
// the driver when its display is terminated; the leak check at exit then finds the driver's
// own one-time allocations with no module left to name them by, so the suppressions for the
// system's GL libraries (tests/lsan.supp) cannot match them. Loaded here once with
// RTLD_NODELETE, the driver stays where the leak check can name it.

#include <dlfcn.h>

#include <initializer_list>

namespace {

struct KeepGlDriverMapped {
    KeepGlDriverMapped() {
        for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                 "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
                                 "/usr/lib64/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"}) {
            if (dlopen(path, RTLD_LAZY | RTLD_NODELETE) != nullptr) return;
        }
    }
} keepGlDriverMapped;

}  // namespace
