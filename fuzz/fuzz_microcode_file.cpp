// The microcode file loader: the file named in Config.txt read whole into its buffer, found by
// its name, under "..", or not at all.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "update/UpdateFirmware.h"

namespace {

void load(zekfuzz::Session& session) {
    std::string contents = session.text(zekfuzz::exampleFile("kx5_h5b1.ucode", 256));
    const bool present = session.choice(2) == 0;
    if (present) zekfuzz::writeFile("image.ucode", contents);
    UpdateFirmware update;
    unsigned char* data = nullptr;
    win::ULONG size = 0;
    update.loadBinaryMicrocodeFile(present ? "image.ucode" : "missing.ucode", &data, &size);
    std::free(data);
}

}  // namespace

ZEK_FUZZ_TARGET(load)
