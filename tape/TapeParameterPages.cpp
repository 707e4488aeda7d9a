#include "tape/TapeParameterPages.h"

#include "core/Logger.h"
#include "core/ScsiTarget.h"
#include "tape/TapeFields.h"

namespace zek {

namespace {

constexpr std::uint8_t kIdleCEnabled = 0x08;
constexpr std::uint32_t kIdleCTimer = 20;  // 100-millisecond units
constexpr std::uint32_t kTimerUnitsPerSecond = 10;

bool anyPage(const DataView&, std::uint8_t) {
    return true;
}
// The subpages are told apart by the two low bits of the page code's top nibble only, which is
// how the drives' pages have always been matched.
bool subpageIs(const DataView& data, std::uint8_t codeBits, std::uint8_t subpage) {
    return (data.u8(4) & 0x30) == codeBits && data.u8(5) == subpage;
}
bool dataSafeModePage(const DataView& data, std::uint8_t) {
    return subpageIs(data, 0x10, 0x01);
}
bool skipSyncPage(const DataView& data, std::uint8_t) {
    return subpageIs(data, 0x30, 0x40);
}
bool archiveModeUnthreadPage(const DataView& data, std::uint8_t) {
    return subpageIs(data, 0x30, 0x43);
}
bool powerConditionPage(const DataView& data, std::uint8_t sleepPageLengthAbove) {
    return (data.u8(4) & 0x3F) == 0x1A && data.u8(5) > sleepPageLengthAbove;
}

std::int32_t compressionEnabled(const DataView& data) {
    return data.bit(6, 0x80);
}
std::int32_t descriptorBlockLength(const DataView& data) {
    return static_cast<std::int32_t>(data.be24(9));
}
std::int32_t bufferedMode(const DataView& data) {
    return data.bit(2, 0x70);
}
std::int32_t dataSafeMode(const DataView& data) {
    return data.bit(9, 0xF0);
}
std::int32_t skipSync(const DataView& data) {
    return data.bit(8, 0x01);
}
std::int32_t archiveModeUnthread(const DataView& data) {
    return data.bit(8, 0x02);
}
std::int32_t sleepModeTimerSeconds(const DataView& data) {
    if (!data.bit(7, kIdleCEnabled)) return 0;
    return static_cast<std::int32_t>(data.be32(kIdleCTimer) / kTimerUnitsPerSecond);
}

const ParameterPage kParameterPages[] = {
    {PARAM_COMPRESSION, "Compression", true, {true, 0x0F, 0x00}, anyPage, compressionEnabled},
    {PARAM_BLOCK_SIZE, "Block Size", false, {false, 0x0F, 0x00}, anyPage, descriptorBlockLength},
    {PARAM_BUFFERED_MODE, "Buffered Mode", true, {true, 0x0F, 0x00}, anyPage, bufferedMode},
    {PARAM_DATA_SAFE_MODE,
     "Data Safe Mode",
     true,
     {true, 0x10, 0x01},
     dataSafeModePage,
     dataSafeMode},
    {PARAM_SKIP_SYNC, "Skip Sync", true, {true, 0x30, 0x40}, skipSyncPage, skipSync},
    {PARAM_SLEEP_MODE_TIMER,
     "Sleep Mode Timer",
     false,
     {true, 0x1A, 0x00},
     powerConditionPage,
     sleepModeTimerSeconds},
    {PARAM_ARCHIVE_MODE_UNTHREAD,
     "Archive Mode Unthread",
     true,
     {true, 0x30, 0x43},
     archiveModeUnthreadPage,
     archiveModeUnthread},
};

}  // namespace

const ParameterPage* parameterPage(ParamType type) {
    for (const ParameterPage& page : kParameterPages)
        if (page.type == type) return &page;
    return nullptr;
}

bool isParameterPage(const ParameterPage& page, const ScsiCommand& sense,
                     std::uint8_t sleepPageLengthAbove) {
    return sense.getExecutionStatus() == RC_CMD_OK &&
           page.recognises(DataView(sense), sleepPageLengthAbove);
}

std::int32_t parameterValue(const ParameterPage& page, const ScsiCommand& sense) {
    return page.decode(DataView(sense));
}

ParameterValue* newParameterEntry(const ParameterPage& page, std::int32_t value) {
    if (page.isBool)
        return new BoolParameterValue(value != 0, page.name, page.type, true, OUTPUT_YES_NO);
    return new IntegerParameterValue(value, page.name, page.type, true, OUTPUT_YES_NO);
}

namespace {

struct SubpageChange {
    ParamType type;
    // Parameter list length from the read page, in 8 bits.
    unsigned char (*selectLength)(const DataView& data);
    std::uint32_t changedEnd;  // the bytes the change writes end here
    void (*apply)(ModePageSelect& select, std::uint32_t value);
    const char* senseFailedTitle;
    const char* selectFailedTitle;
};

unsigned char subpageListLength(const DataView& data) {
    return static_cast<unsigned char>(data.u8(7) + 8);
}
unsigned char pageListLength(const DataView& data) {
    return static_cast<unsigned char>(data.u8(5) + 6);
}

bool isOn(std::uint32_t value) {
    return value == 1;
}

void applyDataSafeMode(ModePageSelect& select, std::uint32_t value) {
    unsigned char* data = select.getIoData();
    data[4] &= 0x7F;
    data[9] = static_cast<unsigned char>((data[9] & 0x0F) | (isOn(value) ? 0x10 : 0x00));
}
void applySkipSync(ModePageSelect& select, std::uint32_t value) {
    unsigned char* data = select.getIoData();
    data[4] &= 0x7F;
    setFlag(data[8], 0x01, isOn(value));
}
void applyArchiveModeUnthread(ModePageSelect& select, std::uint32_t value) {
    unsigned char* data = select.getIoData();
    data[4] &= 0x7F;
    setFlag(data[8], 0x02, isOn(value));
}
void applySleepModeTimer(ModePageSelect& select, std::uint32_t value) {
    unsigned char* data = select.getIoData();
    data[4] &= 0x7F;
    data[7] = value != 0 ? kIdleCEnabled : 0x00;
    putBe32(data + kIdleCTimer, value);
}

const SubpageChange kSubpageChanges[] = {
    {PARAM_DATA_SAFE_MODE, subpageListLength, 10, applyDataSafeMode,
     "datasafemode ModeSense Data Failed", "datasafemode ModeSelect Data Failed"},
    {PARAM_SKIP_SYNC, subpageListLength, 9, applySkipSync, "skipsync ModeSense Data Failed",
     "skipsync ModeSelect Data Failed"},
    {PARAM_SLEEP_MODE_TIMER, pageListLength, kIdleCTimer + 4, applySleepModeTimer,
     "SLEEP Mode ModeSense Data Failed", "SLEEP mode ModeSelect Data Failed"},
    {PARAM_ARCHIVE_MODE_UNTHREAD, subpageListLength, 9, applyArchiveModeUnthread,
     "AMU ModeSense Data Failed", "AMU ModeSelect Data Failed"},
};

const SubpageChange* subpageChange(ParamType type) {
    for (const SubpageChange& change : kSubpageChanges)
        if (change.type == type) return &change;
    return nullptr;
}

}  // namespace

const SubpageChangeRoad kGenericSubpageRoad = {"SCSI", true, true,
                                               "setparms generic AMU ModeSense Data",
                                               "setparms generic AMU ModeSelect Data"};
const SubpageChangeRoad kDriverSubpageRoad = {"VEVE", false, false, "AMU ModeSense Data",
                                              "AMU ModeSelect Data"};

bool isSubpageSetting(ParamType type) {
    return subpageChange(type) != nullptr;
}

ReturnCode changeSubpageSetting(ScsiTarget& target, ParamType type, std::uint32_t& value,
                                unsigned char senseLength, const SubpageChangeRoad& road,
                                ScsiCommand& copyInto) {
    const SubpageChange* change = subpageChange(type);
    if (change == nullptr) return RC_CMD_NOT_SUPPORTED;
    bool sleepTimer = type == PARAM_SLEEP_MODE_TIMER;
    bool takesSenseLength = road.everyStepTakesSenseLength || sleepTimer;
    bool copies = road.copiesEveryStep || sleepTimer;
    bool archive = type == PARAM_ARCHIVE_MODE_UNTHREAD;

    ModePageSense sense(parameterPage(type)->address, takesSenseLength ? senseLength : 0);
    ReturnCode rc = target.scsiExecCDB(sense);
    if (rc != RC_CMD_OK) {
        if (copies) copyInto.takeoverCmdData(sense);
        dumpSense(road.failureModule, change->senseFailedTitle, sense);
        return rc;
    }
    if (archive) dumpModeData("VEVE", road.archiveSenseTitle, sense);
    DataView data(sense);
    ModePageSelect select(sense, change->selectLength(data), takesSenseLength ? senseLength : 0);
    select.selectSavePagesOnly();
    if (!select.holds(0, change->changedEnd)) {
        logger->logError("SCSI", 0, "mode page %2.2Xh too short for the setting, %lu bytes",
                         static_cast<unsigned>(data.u8(4) & 0x3F),
                         static_cast<unsigned long>(select.getIoDataLength()));
        return RC_CMD_ERROR;
    }
    if (sleepTimer) {
        logger->logDebug(road.failureModule, 0, "Low Power Idle Timer old value:%d",
                         static_cast<int>(data.be32(kIdleCTimer) / kTimerUnitsPerSecond));
        value *= kTimerUnitsPerSecond;
    }
    change->apply(select, value);
    if (archive) dumpData("VEVE", road.archiveSelectTitle, select, select.getIoDataLength());
    rc = target.scsiExecCDB(select);
    if (copies) copyInto.takeoverCmdData(select);
    if (rc != RC_CMD_OK) dumpSense(road.failureModule, change->selectFailedTitle, select);
    return rc;
}

}  // namespace zek
