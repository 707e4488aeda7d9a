// Read by the simulated part of each platform header, at every inclusion (no include guard):
// the simulated platform declares the Windows names itself, and the macros of the Windows SDK's
// headers, once defined, would rewrite those declarations.
#if defined(ZEK_PLATFORM_SIMULATED) && \
    (defined(_WINDOWS_) || defined(_WINNT_) || defined(_WINBASE_) || defined(_WINERROR_))
#error \
    "The simulated platform defines the Windows names itself: include <windows.h> (and every other Windows header) after all of the library's headers, or build against the native package."
#endif
