// Program entry.
#include <cstdio>

int main() {
    // Always reports failure: no window is opened, exit code 1.
    std::fprintf(stderr, "morvalent: the window layer is not built yet; nothing to show.\n");
    return 1;
}
