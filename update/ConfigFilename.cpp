/*
 * Builds a map from product key to microcode file and level, then answers questions about a key
 * from it. initialize has the file cut into lines, sends the matching ones through addEntry into
 * the map and sets the status from what the map then holds. The lookups read only that map, so
 * they find nothing until initialize has run, and a key without an entry gives an empty text
 * instead of an error.
 */
#include "update/ConfigFilename.h"

#include "core/Logger.h"
#include "update/ConfigFileReader.h"

namespace {

constexpr const char* kModule = "CFGC";

}  // namespace

ConfigEntry::ConfigEntry() = default;
ConfigEntry::ConfigEntry(const ConfigEntry& other) = default;
ConfigEntry::~ConfigEntry() = default;

ConfigFilename::ConfigFilename() : status(zek::CONFIG_NOT_READ) {}
ConfigFilename::~ConfigFilename() = default;

bool ConfigFilename::initialize(char* fileName) {
    zek::ConfigLineHandlers handlers;
    handlers.entry = [this](const std::string& line) { return addEntry(line); };
    handlers.invalidFormat = [](const std::string&) {
        return zek::ConfigLineRefusal(
            "neither a comment nor an entry of product key, microcode file and level");
    };
    // The pattern demands at least two blanks, and addEntry relies on finding both.
    if (!zek::readConfigLines(fileName, "* * *", handlers)) {
        status = zek::CONFIG_OPEN_FAILED;
        return false;
    }
    logMap();
    // The map is not cleared between calls, so entries from an earlier file count here too.
    status = entries.empty() ? zek::CONFIG_NO_ENTRY : zek::CONFIG_READ;
    return status == zek::CONFIG_READ;
}

// Key, file name and level: the level is the whole rest of the line, blanks included.
zek::ConfigLineRefusal ConfigFilename::addEntry(const std::string& line) {
    // For "K1 f.bin 12 A" the blanks sit at 2 and 8: the key is "K1", the name the 5 characters
    // from index 3, the level "12 A".
    std::size_t keyEnd = line.find(' ');
    std::size_t nameEnd = line.find(' ', keyEnd + 1);
    std::string key = zek::trimmedField(line.substr(0, keyEnd));
    std::string filename = zek::trimmedField(line.substr(keyEnd + 1, nameEnd - keyEnd - 1));
    std::string level = zek::trimmedField(line.substr(nameEnd + 1));
    // The first line for a key wins; a later one is refused and its file and level are dropped.
    if (entries.count(key) != 0) {
        logger->logDebug(kModule, 0, "Component ID %s is already configured, item will be ignored",
                         key.c_str());
        return zek::kKeyAlreadyConfigured;
    }
    ConfigEntry entry;
    entry.setFilename(filename);
    entry.setUCodeLevel(level);
    entries.emplace(key, entry);
    return zek::ConfigLineRefusal();
}

void ConfigFilename::logMap() {
    logger->logDebug(kModule, 0, "Filename Map contains %d entries",
                     static_cast<int>(entries.size()));
    int index = 0;
    // The map is sorted, so the index follows key order, not the order of lines in the file.
    for (auto& [key, entry] : entries)
        logger->logDebug(kModule, 0, "Filename Map [%d]: %s ==>%s<==>%s<==", index++, key.c_str(),
                         entry.getFilename().c_str(), entry.getUCodeLevel().c_str());
}

bool ConfigFilename::isValid(std::string& productKey) {
    return entries.count(productKey) != 0;
}

std::string ConfigFilename::getFilename4ProductId(std::string& productKey) {
    auto found = entries.find(productKey);
    return found == entries.end() ? std::string() : found->second.getFilename();
}

std::string ConfigFilename::getUCodeLevel4ProductId(std::string& productKey) {
    auto found = entries.find(productKey);
    return found == entries.end() ? std::string() : found->second.getUCodeLevel();
}
