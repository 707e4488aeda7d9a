/*
 * Turns the argument list into a HostOptions in one pass from left to right. Each argument is
 * tried as a flag, then as an option with a value, then refused if it still looks like an option;
 * what remains is the command and after it the command's arguments. Two tables drive this: flags
 * point at the bool they set, value options at a function that checks and stores the text. The
 * first error ends the pass, leaving the options partly filled.
 */
#include "host/HostOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "host/LoadedLibrary.h"
#include "host/MachineSetup.h"

namespace jorvhost {

namespace {

struct FlagOption {
    const char* name;
    bool HostOptions::*flag;
};

constexpr FlagOption kFlagOptions[] = {
    {"--help", &HostOptions::help},
    {"-h", &HostOptions::help},
    {"--force", &HostOptions::force},
};

// The error parameter is unused but needed, so that the function fits the `apply` pointer of the
// table.
bool setLibrary(const std::string& value, HostOptions& options, std::string&) {
    options.library = value;
    return true;
}

bool setDirectory(const std::string& value, HostOptions& options, std::string&) {
    options.directory = value;
    return true;
}

bool setMachine(const std::string& value, HostOptions& options, std::string& error) {
    if (!hasSimulatedMachine()) {
        error = "--machine is for the simulated platform only";
        return false;
    }
    options.machine = value;
    return true;
}

bool setMode(const std::string& value, HostOptions& options, std::string& error) {
    errno = 0;
    char* end = nullptr;
    long number = std::strtol(value.c_str(), &end, 10);
    // Each test catches a different input: errno a number too large for long, *end trailing text
    // as in "4x", and the limits a long that does not fit an int. Whether the library knows the
    // mode is not checked here.
    if (value.empty() || errno != 0 || *end != '\0' || number < INT_MIN || number > INT_MAX) {
        error = "--mode needs a number, not \"" + value + "\"";
        return false;
    }
    options.mode = static_cast<int>(number);
    return true;
}

struct ValueOption {
    const char* name;
    bool (*apply)(const std::string& value, HostOptions& options, std::string& error);
};

constexpr ValueOption kValueOptions[] = {
    {"--library", setLibrary},
    {"--dir", setDirectory},
    {"--machine", setMachine},
    {"--mode", setMode},
};

// The value option that `arg` names, as "--name" (the value follows) or "--name=VALUE".
const ValueOption* findValueOption(const std::string& arg, std::string& inlineValue,
                                   bool& hasInlineValue) {
    for (const ValueOption& option : kValueOptions) {
        std::string name = option.name;
        // Comparing with the "=" included keeps longer names apart: "--mode=4" matches and yields
        // "4", while "--model" matches neither form.
        hasInlineValue = arg.compare(0, name.size() + 1, name + "=") == 0;
        if (hasInlineValue) inlineValue = arg.substr(name.size() + 1);
        if (arg == name || hasInlineValue) return &option;
    }
    return nullptr;
}

bool setFlag(const std::string& arg, HostOptions& options) {
    for (const FlagOption& option : kFlagOptions) {
        if (arg == option.name) {
            options.*option.flag = true;
            return true;
        }
    }
    return false;
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& args, HostOptions& options,
                      std::string& error) {
    options = HostOptions();
    options.library = defaultLibraryName();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (setFlag(arg, options)) continue;
        std::string value;
        bool hasInlineValue = false;
        if (const ValueOption* option = findValueOption(arg, value, hasInlineValue)) {
            if (!hasInlineValue) {
                if (i + 1 >= args.size()) {
                    error = arg + " needs a value";
                    return false;
                }
                // Takes the next argument whatever it looks like, so "--dir --force" names a
                // folder "--force" and does not set the flag.
                value = args[++i];
            }
            // An empty value would stand for a default (the current folder, the built-in
            // machine, the program itself) that the command line did not ask for.
            if (value.empty()) {
                error = std::string(option->name) + " needs a value, not an empty text";
                return false;
            }
            if (!option->apply(value, options, error)) return false;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (options.command.empty()) {
            options.command = arg;
        } else {
            options.arguments.push_back(arg);
        }
    }
    return true;
}

}  // namespace jorvhost
