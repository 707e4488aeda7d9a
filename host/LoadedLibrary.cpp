#include "host/LoadedLibrary.h"

#include "host/LibraryFile.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>

#include <filesystem>
#include <system_error>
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

LoadedLibrary::LoadedLibrary(const std::string& fileName) {
    if (refusedBeforeLoading(fileName)) return;
    handle_ = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        error_ = reason == nullptr ? "unknown error" : reason;
    }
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
