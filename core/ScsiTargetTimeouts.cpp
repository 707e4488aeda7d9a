// Built-in command time-outs per tape drive family and generation, chosen by the product
// identification and written into the device object's property map.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/Logger.h"
#include "core/ScsiTarget.h"

namespace {

// One opcode's time-outs in seconds, one value per column; 0 leaves the column without entry.
template <std::size_t Columns>
struct TimeoutRow {
    std::uint8_t opcode;
    std::uint32_t seconds[Columns];
};

// A generation column: the model texts that select it and whether choosing it is logged.
struct ColumnSelector {
    const char* texts[2];
    std::size_t column;
    bool logged;
};

// clang-format off
// Enterprise family: Common, R52, R53, 83W, 86W.
constexpr TimeoutRow<5> kEnterpriseTimeouts[] = {
    {0x00, {30}}, {0x03, {30}}, {0x05, {30}}, {0x12, {30}}, {0x14, {60}}, {0x15, {900}},
    {0x16, {900}}, {0x17, {30}}, {0x1A, {30}}, {0x1C, {30}}, {0x1D, {2100}}, {0x1E, {30}},
    {0x34, {30}}, {0x3B, {540}}, {0x3C, {480}}, {0x40, {30}}, {0x44, {30}}, {0x4C, {30}},
    {0x4D, {30}}, {0x55, {900}}, {0x56, {900}}, {0x57, {30}}, {0x5A, {30}}, {0x5E, {30}},
    {0x5F, {900}}, {0x82, {30}}, {0x8C, {60}}, {0x8D, {60}}, {0xA0, {30}}, {0xA2, {300}},
    {0xA3, {30}}, {0xA4, {30}}, {0xB5, {300}}, {0xC0, {30}}, {0xD1, {30}}, {0xD2, {30}},
    {0x01, {0, 550, 560, 560, 600}},
    {0x04, {0, 3000, 3100, 3100, 3060}},
    {0x08, {0, 2100, 2400, 2400, 2340}},
    {0x0A, {0, 1200, 1500, 1500, 1440}},
    {0x0F, {0, 2100, 2100, 2400, 2340}},
    {0x10, {0, 1100, 1400, 1400, 1380}},
    {0x11, {0, 2000, 2300, 2300, 2280}},
    {0x13, {0, 38100, 46700, 68900, 65820}},
    {0x19, {0, 36900, 45800, 68000, 64860}},
    {0x1B, {0, 720, 900, 900, 900}},
    {0x2B, {0, 2000, 2300, 2300, 2280}},
    {0x91, {0, 2000, 2300, 2300, 2280}},
    {0x92, {0, 2000, 2300, 2300, 2280}},
    {0x3E, {0, 1600, 0, 0, 0}},
    {0xE3, {0, 0, 1700, 1700, 1700}},
};

constexpr ColumnSelector kEnterpriseGenerations[] = {
    {{"R52", nullptr}, 1, true},
    {{"R53", nullptr}, 2, true},
    {{"83W", nullptr}, 3, true},
    {{"86W", nullptr}, 4, false},
};

// LTO family: Common, FQ5, FQ6, FQ7, FQ8, KX5, KX6, KX7, KX8.
constexpr TimeoutRow<9> kLtoTimeouts[] = {
    {0x00, {60}},
    {0x01, {600, 0, 0, 0, 0, 780, 780, 660, 660}},
    {0x03, {60}},
    {0x04, {0, 1560, 3000, 3000, 3000, 1980, 3840, 3240, 3240}},
    {0x05, {30}},
    {0x08, {0, 1500, 1500, 2280, 2280, 1920, 1920, 2340, 2340}},
    {0x0A, {1500, 0, 0, 0, 0, 1920, 1920, 1560, 1560}},
    {0x0B, {780}},
    {0x10, {0, 1620, 1620, 1620, 1620, 1740, 1740, 1680, 1680}},
    {0x11, {0, 2040, 2040, 2880, 2880, 2700, 2700, 2940, 2940}},
    {0x12, {60}},
    {0x13, {0, 16920, 20400, 31860, 47700, 19980, 30000, 28860, 54360}},
    {0x15, {60}},
    {0x16, {60}},
    {0x17, {60}},
    {0x19, {0, 16380, 24600, 27540, 54896, 19200, 29400, 27540, 121448}},
    {0x1A, {60}},
    {0x1B, {780, 0, 0, 0, 0, 1020, 1020, 840, 840}},
    {0x1C, {60}},
    {0x1D, {0, 2100, 2100, 1980, 1980, 3120, 3120, 2040, 2040}},
    {0x1E, {60}},
    {0x2B, {0, 2040, 2040, 2880, 2880, 2700, 2700, 2940, 2940}},
    {0x34, {60}},
    {0x3B, {540, 0, 0, 0, 0, 720, 720, 540, 540}},
    {0x3C, {480, 0, 0, 0, 0, 660, 660, 480, 480}},
    {0x44, {60}},
    {0x4C, {60}},
    {0x4D, {60}},
    {0x55, {60}},
    {0x56, {60}},
    {0x57, {60}},
    {0x5A, {60}},
    {0x5E, {60}},
    {0x5F, {60}},
    {0x82, {60}},
    {0x8C, {60}},
    {0x8D, {60}},
    {0x91, {0, 2040, 2040, 2880, 2880, 2700, 2700, 2960, 2960}},
    {0x92, {0, 2040, 2040, 2880, 2880, 2700, 2700, 2960, 2960}},
    {0xA0, {60}},
    {0xA2, {60}},
    {0xA3, {60}},
    {0xA4, {60}},
    {0xB5, {60}},
    {0xD1, {60}},
    {0xD2, {60}},
};

constexpr ColumnSelector kLtoGenerations[] = {
    {{"FQ5", nullptr}, 1, true},   {{"FQ6", nullptr}, 2, true},   {{"FQ7", nullptr}, 3, true},
    {{"FQ8", nullptr}, 4, true},   {{"KX5", "Gen 5"}, 5, true},   {{"KX6", "Gen 6"}, 6, true},
    {{"KX7", "Gen 7"}, 7, true},   {{"KX8", "Gen 8"}, 8, true},
};

// clang-format on

constexpr const char* kLtoFamilyTexts[] = {"FQ", "KX", "Ultrium", "ULT"};
constexpr std::size_t kCommonColumn = 0;
constexpr unsigned char kSequentialAccess = 0x01;

bool contains(const char* model, const char* text) {
    return text != nullptr && std::strstr(model, text) != nullptr;
}

template <std::size_t Columns, std::size_t Rows>
void writeColumn(ScsiTarget& target, const TimeoutRow<Columns> (&rows)[Rows], std::size_t column) {
    for (const TimeoutRow<Columns>& row : rows) {
        if (row.seconds[column] == 0) continue;
        char key[16];
        char value[16];
        std::snprintf(key, sizeof key, "TIMEOUT_0x%02X", row.opcode);
        std::snprintf(value, sizeof value, "%lu", static_cast<unsigned long>(row.seconds[column]));
        target.setProperty(key, value);
    }
}

template <std::size_t Columns, std::size_t Rows, std::size_t Selectors>
void writeGeneration(ScsiTarget& target, const TimeoutRow<Columns> (&rows)[Rows],
                     const ColumnSelector (&selectors)[Selectors]) {
    const char* model = target.getModelName();
    for (const ColumnSelector& selector : selectors) {
        if (!contains(model, selector.texts[0]) && !contains(model, selector.texts[1])) continue;
        if (selector.logged)
            logger->logDebug("SCSI", 0, "Setting tape specific timeoutvalues for model %s", model);
        writeColumn(target, rows, selector.column);
        return;
    }
}

bool isLtoModel(const char* model) {
    for (const char* text : kLtoFamilyTexts)
        if (contains(model, text)) return true;
    return false;
}

}  // namespace

void ScsiTarget::setTimeoutValuesForModel() {
    if (deviceType_ != kSequentialAccess) return;
    const char* model = getModelName();
    if (contains(model, "6618")) {
        logger->logDebug("SCSI", 14, "Common timeout values for 6618");
        writeColumn(*this, kEnterpriseTimeouts, kCommonColumn);
        writeGeneration(*this, kEnterpriseTimeouts, kEnterpriseGenerations);
    }
    if (isLtoModel(model)) {
        logger->logDebug("SCSI", 14, "Common timeout values for LTO");
        writeColumn(*this, kLtoTimeouts, kCommonColumn);
        writeGeneration(*this, kLtoTimeouts, kLtoGenerations);
    }
}
