#include "update/ComponentId.h"

#include "core/Logger.h"
#include "update/ConfigFileReader.h"
#include "update/ProcessObjects.h"

namespace {

constexpr const char* kModule = "CFGC";

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

const char* flagLine(bool value, const char* on, const char* off) {
    return value ? on : off;
}

}  // namespace

ComponentId::ComponentId() : status(zek::CONFIG_NOT_READ) {}
ComponentId::~ComponentId() = default;

bool ComponentId::initialize(char* fileName) {
    ids.clear();
    zek::ConfigLineHandlers handlers;
    handlers.entry = [this](const std::string& line) { return addEntry(line); };
    handlers.invalidFormat = [this](const std::string& line) { return applySwitches(line); };
    if (!zek::readConfigLines(fileName, "* *", handlers)) {
        status = zek::CONFIG_OPEN_FAILED;
        return false;
    }
    logMapAndFlags();
    status = ids.empty() ? zek::CONFIG_NO_ENTRY : zek::CONFIG_READ;
    return status == zek::CONFIG_READ;
}

// Identifier, then the product key: the whole rest of the line, blanks included.
zek::ConfigLineRefusal ComponentId::addEntry(const std::string& line) {
    std::size_t idEnd = line.find(' ');
    std::string id = zek::trimmedField(line.substr(0, idEnd));
    std::string key = zek::trimmedField(line.substr(idEnd + 1));
    if (ids.count(key) != 0) {
        logger->logDebug(kModule, 0, "%s/%s is already configured, item will be ignored",
                         key.c_str(), id.c_str());
        return zek::kKeyAlreadyConfigured;
    }
    ids.emplace(key, id);
    return zek::ConfigLineRefusal();
}

// Only a line without a blank can be a switch; nothing here clears library mode.
zek::ConfigLineRefusal ComponentId::applySwitches(const std::string& line) {
    const bool automationReadyOff = contains(line, "AutomationReadyCheck=false");
    const bool libraryOn = contains(line, "LibraryCheck=true");
    if (automationReadyOff) automationReadyMode = false;
    if (libraryOn) libraryMode = true;
    if (automationReadyOff || libraryOn) return zek::ConfigLineRefusal();
    return "neither a comment, a switch nor an entry of component identifier and product key";
}

void ComponentId::logMapAndFlags() {
    logger->logDebug(kModule, 0, "Component Map contains %d entries", static_cast<int>(ids.size()));
    int index = 0;
    for (const auto& [key, id] : ids) {
        logger->logDebug(kModule, 0, "Component ID [%d]: %s ==>%s<==", index++, key.c_str(),
                         id.c_str());
        if (contains(key, "AutomationReady")) automationReadyMode = true;
    }
    logger->logDebug(
        kModule, 0, "%s",
        flagLine(automationReadyMode, "AutomationReadyCheck=true", "AutomationReadyCheck=false"));
    logger->logDebug(kModule, 0, "%s",
                     flagLine(libraryMode, "LibraryCheck=true", "LibraryCheck=false"));
}

bool ComponentId::isValid(std::string& productKey) {
    switch (status) {
        case zek::CONFIG_READ:
            return ids.count(productKey) != 0;
        case zek::CONFIG_OPEN_FAILED:
            return contains(productKey, "ZEK");
        default:
            return false;
    }
}

std::string ComponentId::getId4InquiryData(std::string& productKey) {
    if (status == zek::CONFIG_OPEN_FAILED && contains(productKey, "ZEK")) return std::string();
    auto found = ids.find(productKey);
    return found == ids.end() ? std::string() : found->second;
}
