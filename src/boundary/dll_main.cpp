// Windows load and unload notifications: success, and nothing else. Other
// platforms give the library no load hook.
#if defined(_WIN32)

typedef void* KorvaneModuleHandle;
typedef int KorvaneWinBool;

extern "C" KorvaneWinBool __stdcall DllMain(KorvaneModuleHandle, unsigned long, void*) { return 1; }

#endif
