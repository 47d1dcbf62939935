// Preloaded into the address-sanitizer tree's tests (scripts/test.sh): the
// OpenGL vendor library unloads Mesa's driver at exit, before the leak check
// runs, and the blocks the driver keeps for the process (reachable from its
// globals) then look leaked, with stacks that name no module. Held loaded,
// its globals are scanned and what it does keep can be suppressed by name
// (cmake/lsan.supp). C, so that it brings no runtime into the processes.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <string.h>

typedef int (*CloseFunction)(void*);

static int IsOpenGLDriver(const char* path)
{
    static const char kDriverSuffix[] = "_dri.so";
    const size_t suffixLength = sizeof(kDriverSuffix) - 1;
    if (path == NULL)
        return 0;
    const char* name = strrchr(path, '/');
    name = name == NULL ? path : name + 1;
    const size_t length = strlen(name);
    return strncmp(name, "libGLX_mesa.so", 14) == 0 || strncmp(name, "libEGL_mesa.so", 14) == 0 ||
           (length > suffixLength && strcmp(name + length - suffixLength, kDriverSuffix) == 0);
}

__attribute__((visibility("default"))) int dlclose(void* handle)
{
    static CloseFunction next = NULL;
    CloseFunction close = __atomic_load_n(&next, __ATOMIC_ACQUIRE);
    if (close == NULL)
    {
        close = (CloseFunction)dlsym(RTLD_NEXT, "dlclose");
        __atomic_store_n(&next, close, __ATOMIC_RELEASE);
    }
    struct link_map* map = NULL;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != NULL && IsOpenGLDriver(map->l_name))
        // The reference stays: the driver stays mapped to the end.
        return 0;
    return close(handle);
}
