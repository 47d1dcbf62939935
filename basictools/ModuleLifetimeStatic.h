#pragma once

// A function-local static that lives as long as the module: destroyed when
// the library is unloaded. Under the thread sanitizer the destructors of a
// module's statics were seen to run at process exit, after the module was
// unloaded; there the object lives for the process instead.
#if defined(__SANITIZE_THREAD__)
#define VELORAN_PROCESS_LIFETIME_STATIC(Type, name) static Type& name = *new Type
#else
#define VELORAN_PROCESS_LIFETIME_STATIC(Type, name) static Type name
#endif
