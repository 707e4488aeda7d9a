// jorvhost: the stand-in firmware-update host program.
#include <iostream>
#include <string>
#include <vector>

#include "host/HostCommands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return jorvhost::runHost(args, std::cout, std::cerr);
}
