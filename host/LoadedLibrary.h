// The library as a firmware-update host sees it: a file loaded by name at run time, whose
// exported functions and objects are found by their names.
#pragma once

#include <string>

namespace jorvhost {

class LoadedLibrary {
  public:
    // Loads the file (the system's library search applies to a name without a folder); a file
    // named with its folder that is cut short is refused without being loaded. On Linux one the
    // loader found along its search path is refused too: a bus error while the loader maps it
    // ends the program with the refusal and exit code 69, and one that loads is checked and
    // unloaded again.
    explicit LoadedLibrary(const std::string& fileName);
    // Unloads it: the library's unload work runs here.
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool isLoaded() const { return handle_ != nullptr; }
    // Why the load failed.
    const std::string& error() const { return error_; }
    // The address of an exported name, or null.
    void* symbol(const char* name) const;

    template <typename Function>
    Function function(const char* name) const {
        return reinterpret_cast<Function>(symbol(name));
    }

  private:
    bool refusedBeforeLoading(const std::string& fileName);

    void* handle_ = nullptr;
    std::string error_;
};

// The library's file beside this program.
std::string defaultLibraryName();

}  // namespace jorvhost
