#include "host/LoadedLibrary.h"

#include "host/LibraryFile.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "host/HostCommands.h"
#endif

namespace jorvhost {

namespace {

// A name with a folder is the file the loader opens; a name without one is looked for along the
// loader's search path, which is the loader's own.
bool namesItsFolder(const std::string& fileName) {
#if defined(_WIN32)
    return fileName.find_first_of("/\\:") != std::string::npos;
#else
    return fileName.find('/') != std::string::npos;
#endif
}

}  // namespace

// A file cut short is refused before the loader maps it.
bool LoadedLibrary::refusedBeforeLoading(const std::string& fileName) {
    if (namesItsFolder(fileName)) error_ = whyLibraryFileIsCutShort(fileName);
    return !error_.empty();
}

#if defined(_WIN32)

LoadedLibrary::LoadedLibrary(const std::string& fileName) {
    if (refusedBeforeLoading(fileName)) return;
    HMODULE module = LoadLibraryA(fileName.c_str());
    if (module == nullptr) {
        error_ = "error " + std::to_string(GetLastError());
        return;
    }
    handle_ = reinterpret_cast<void*>(module);
}

LoadedLibrary::~LoadedLibrary() {
    if (handle_ != nullptr) FreeLibrary(reinterpret_cast<HMODULE>(handle_));
}

void* LoadedLibrary::symbol(const char* name) const {
    if (handle_ == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
}

// The system looks in the program's own folder first.
std::string defaultLibraryName() {
    return "libzekltojorv-1.dll";
}

#else

namespace {

// The refusal the bus error handler writes, made before the load: the handler may only write it.
char cutShortRefusal[1024];
std::size_t cutShortRefusalLength = 0;

extern "C" void refuseCutShortLibrary(int) {
    ssize_t ignored = write(STDERR_FILENO, cutShortRefusal, cutShortRefusalLength);
    (void)ignored;
    _exit(kExitUnavailable);
}

// The loader maps the file and touches its pages: a page past the end of a file cut short ends
// the program with a bus error inside the loader. A file named with its folder is checked before
// the load, but one the loader finds along its search path is not known beforehand, so for the
// time of the load a bus error ends the program with the host's refusal instead.
class CutShortGuard {
  public:
    explicit CutShortGuard(const std::string& fileName) {
        const int length = std::snprintf(cutShortRefusal, sizeof cutShortRefusal,
                                         "jorvhost: cannot load %s: the file the loader found is "
                                         "cut short: the loader reached its end while it mapped "
                                         "the file\n",
                                         fileName.c_str());
        cutShortRefusalLength =
            length < 0 ? 0 : std::min(static_cast<std::size_t>(length), sizeof cutShortRefusal - 1);
        struct sigaction refuse {};
        refuse.sa_handler = refuseCutShortLibrary;
        sigemptyset(&refuse.sa_mask);
        installed_ = sigaction(SIGBUS, &refuse, &previous_) == 0;
    }
    ~CutShortGuard() {
        if (installed_) sigaction(SIGBUS, &previous_, nullptr);
    }
    CutShortGuard(const CutShortGuard&) = delete;
    CutShortGuard& operator=(const CutShortGuard&) = delete;

  private:
    struct sigaction previous_ {};
    bool installed_ = false;
};

}  // namespace

LoadedLibrary::LoadedLibrary(const std::string& fileName) {
    if (refusedBeforeLoading(fileName)) return;
    {
        CutShortGuard guard(fileName);
        handle_ = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        error_ = reason == nullptr ? "unknown error" : reason;
        return;
    }
    // A file cut past the parts the loader touches loads; the file it found is checked as a file
    // named with its folder is, so that the same copy is refused however it is named.
    link_map* loaded = nullptr;
    if (namesItsFolder(fileName) || dlinfo(handle_, RTLD_DI_LINKMAP, &loaded) != 0 ||
        loaded == nullptr)
        return;
    error_ = whyLibraryFileIsCutShort(loaded->l_name);
    if (error_.empty()) return;
    dlclose(handle_);
    handle_ = nullptr;
}

LoadedLibrary::~LoadedLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}

void* LoadedLibrary::symbol(const char* name) const {
    if (handle_ == nullptr) return nullptr;
    return dlsym(handle_, name);
}

// A name without a folder would be searched from the caller of dlopen, which is not this
// program when a tool such as a sanitizer runtime wraps dlopen: the program's own folder is named.
std::string defaultLibraryName() {
    constexpr const char* kName = "libzekltojorv-1.so";
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? kName : (program.parent_path() / kName).string();
}

#endif

}  // namespace jorvhost
