#include "update/ProductKeyChecks.h"

#include <algorithm>
#include <iterator>

namespace zek {

namespace {

constexpr AutomationReadyModel kAutomationReadyModels[] = {
    {"FQ1", nullptr, 0x68, 3},
    {"FQ2", nullptr, 0x1903, 3},
    {"FQ3", "KX3", 0x193, 3},
    {"FQ4", "KX4", 0x193, 3},
    {"FQ5", "KX5", 0x1D7, 3},
    {"FQ6", "KX6", kLookUpLibFeature, 3},
    {"FQ7", "KX7", kLookUpLibFeature, 3},
    {"FQ8", "KX8", kLookUpLibFeature, 3},
    {"R52", nullptr, kLookUpLibFeature, 7},
};

// Third- and fourth-generation drives, whose newer firmware load the key marks.
constexpr const char* kSecondLoadModels[] = {"FQ3", "KX3", "FQ4", "KX4"};
constexpr std::uint32_t kLastLoadIdOfFirstLoad = 0xA1700D75;

constexpr unsigned char kAutomationFlagNotReady = 0x08;

bool contains(const std::string& text, const char* part) {
    return part != nullptr && text.find(part) != std::string::npos;
}

}  // namespace

const AutomationReadyModel* findAutomationReadyModel(const std::string& model) {
    const AutomationReadyModel* found = nullptr;
    for (const auto& entry : kAutomationReadyModels)
        if (contains(model, entry.text) || contains(model, entry.alternativeText)) found = &entry;
    return found;
}

bool isAutomationFlagClear(const unsigned char* data, std::uint32_t length, std::uint32_t offset) {
    return data != nullptr && offset < length && (data[offset] & kAutomationFlagNotReady) == 0;
}

bool isSecondLoad(const std::string& model, std::uint32_t loadId) {
    bool generation = std::any_of(std::begin(kSecondLoadModels), std::end(kSecondLoadModels),
                                  [&model](const char* text) { return contains(model, text); });
    return generation && loadId > kLastLoadIdOfFirstLoad;
}

}  // namespace zek
