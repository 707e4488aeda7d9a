// The configuration files: Config.txt (product key, microcode file and level) and Devlist.txt
// (component identifiers and switch lines), read and looked up.
#include <string>

#include "FuzzSupport.h"
#include "update/ComponentId.h"
#include "update/ConfigFilename.h"

namespace {

void readFiles(zekfuzz::Session& session) {
    std::string key = "ZEK-ZEKDRV-KX5:SCSI:AutomationReady";
    std::string other = "ZEK-6618R53:Fibre";
    // The choice takes the first answer and the file's text the next one; with two ways offered, a
    // recording run writes one seed for each file.
    if (session.choice(2) == 0) {
        // The write has to come before initialize, which is given only a file name and not the
        // text.
        zekfuzz::writeFile("Config.txt", session.text(zekfuzz::exampleFile("Config.txt")));
        ConfigFilename config;
        char name[] = "Config.txt";
        config.initialize(name);
        // The result of isValid is dropped, so the lookups also run for a key that the fuzzed text
        // does not hold.
        for (std::string* lookedUp : {&key, &other}) {
            config.isValid(*lookedUp);
            config.getFilename4ProductId(*lookedUp);
            config.getUCodeLevel4ProductId(*lookedUp);
        }
    } else {
        zekfuzz::writeFile("Devlist.txt", session.text(zekfuzz::exampleFile("Devlist.txt")));
        ComponentId ids;
        char name[] = "Devlist.txt";
        ids.initialize(name);
        for (std::string* lookedUp : {&key, &other}) {
            ids.isValid(*lookedUp);
            ids.getId4InquiryData(*lookedUp);
        }
    }
}

}  // namespace

ZEK_FUZZ_TARGET(readFiles)
