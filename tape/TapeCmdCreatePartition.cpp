#include "tape/TapeCmdCreatePartition.h"

#include <cstring>
#include <iostream>
#include <string>

#include "core/Logger.h"
#include "core/ReturnedData.h"
#include "core/ScsiTarget.h"
#include "tape/ModePageSteps.h"
#include "tape/TapeCmdFormat.h"
#include "tape/TapeFields.h"

using namespace zek;

namespace {

constexpr std::uint8_t kFormatWithPartitions = 1;
constexpr unsigned char kRecoveredError = 1;
constexpr unsigned kPrintedSizes = 4;
constexpr std::size_t kLabelWidth = 31;  // the colon makes it 32

struct DataPartitionFlag {
    std::uint8_t dataPartitionType;
    unsigned char flag;
};
const DataPartitionFlag kDataPartitionFlags[] = {{3, 0x80}, {2, 0x40}, {1, 0x20}};

unsigned char dataPartitionFlag(std::uint8_t dataPartitionType) {
    for (const DataPartitionFlag& entry : kDataPartitionFlags)
        if (entry.dataPartitionType == dataPartitionType) return entry.flag;
    return 0;
}

void dumpCdb(const char* title, const ScsiCommand& cmd) {
    logger->logBinary("SCSI", 0, title, reinterpret_cast<const char*>(cmd.getCdb()),
                      cmd.getCdbLength());
}

}  // namespace

TapeCmdCreatePartition::TapeCmdCreatePartition(ScsiTarget* target, unsigned char senseLength)
    : TapeMetaCommands(target, senseLength) {}

ReturnCode TapeCmdCreatePartition::createPartitions() {
    if (target == nullptr) return RC_CMD_NO_DEVICE_ADDRESS;
    ModePageSense sense({true, kMediumPartitionPage, 0x00}, stepSenseLength);
    dumpCdb("TapeCmdCreatePartition - cmdModeSense CDBs", sense);
    ReturnCode rc = sendStep(sense);
    takeoverCmdData(sense);
    if (rc != RC_CMD_OK) return rc;
    logReturnedData("SCSI", 0, "TapeCmdCreatePartition::createPartitions ModeSense Data", *target,
                    sense);
    rc = selectPartitions(sense);
    if (rc != RC_CMD_OK) return rc;
    rc = formatMedium();
    gotParameters = rc == RC_CMD_OK;
    return rc;
}

ReturnCode TapeCmdCreatePartition::selectPartitions(const ScsiCommand& sense) {
    ModePageSelect select(sense, static_cast<unsigned char>(DataView(sense).u8(5) + 6),
                          stepSenseLength);
    if (!definePartitions(select)) {
        logger->logError("SCSI", 0,
                         "TapeCmdCreatePartition - %lu partitions do not fit in %lu bytes",
                         static_cast<unsigned long>(addPartitionsDefined + 1u),
                         static_cast<unsigned long>(select.getIoDataLength()));
        return RC_CMD_ERROR;
    }
    dumpData("SCSI", "TapeCmdCreatePartition - cmdModeSelect", select, select.getIoDataLength());
    printValues(true);
    ReturnCode rc = sendStep(select);
    takeoverCmdData(select);
    unsigned char senseKey = select.getSenseKey();
    logger->logDebug("SCSI", 0, "TapeCmdCreatePartition - cmdModeSelect - Sense Key: %02x",
                     static_cast<unsigned>(senseKey));
    if (rc == RC_CMD_OK) return rc;
    if (senseKey != kRecoveredError) {
        dumpSense("SCSI", "TapeCmdCreatePartition - cmdModeSelect - FAILED", select);
        return rc;
    }
    dumpSense("SCSI", "TapeCmdCreatePartition - cmdModeSelect - FAILED recovered error", select);
    return RC_CMD_OK;
}

bool TapeCmdCreatePartition::definePartitions(ScsiCommand& select) {
    std::uint32_t partitions = addPartitionsDefined + 1u;
    std::uint32_t length = select.getIoDataLength();
    if (partitions > kMaxPartitionSizes || length < kPartitionSizes + 2 * partitions) return false;
    unsigned char* data = select.getIoData();
    data[4] &= 0x3F;
    data[kAdditionalPartitionsDefined] = addPartitionsDefined;
    data[kPartitionFlags] = static_cast<unsigned char>((data[kPartitionFlags] & 0x1F) |
                                                       dataPartitionFlag(dataPartitionType));
    data[kMediumFormatRecognition] = 3;
    data[kPartitionTypeAndUnits] = partitionTypeAndUnits();
    logger->logDebug("SCSI", 0, "::createPartitions - partType %02X",
                     static_cast<unsigned>(data[kPartitionTypeAndUnits]));
    std::memset(data + kPartitionSizes, 0, length - kPartitionSizes);
    numberPartitions = partitions;
    for (std::uint32_t i = 0; i < partitions; ++i) putBe16(data + kPartitionSizes + 2 * i, size[i]);
    return true;
}

// The partition units, and on a 6618 drive also the partitioning type.
unsigned char TapeCmdCreatePartition::partitionTypeAndUnits() const {
    unsigned char byte = partitionUnits & 0x0F;
    if (std::strstr(target->getModelName(), "6618") == nullptr) return byte;
    byte |= partitionType == 2 ? 0x20 : 0x10;
    logger->logDebug("SCSI", 0, "::createPartitions - partType value extened to %02X",
                     static_cast<unsigned>(byte));
    return byte;
}

ReturnCode TapeCmdCreatePartition::formatMedium() {
    TapeCmdFormat format(kFormatWithPartitions, false);
    prepareStep(format);
    dumpCdb("cmdTapeFormat CDBs", format);
    ReturnCode rc = sendStep(format);
    takeoverCmdData(format);
    dumpSense("SCSI", "TapeCmdCreatePartition - Format Medium command", format);
    return rc;
}

void TapeCmdCreatePartition::printValues(bool log) {
    if (log) {
        logger->logDebug("SCSI", 0,
                         "gotParameters = %d, maxAdditionalPartitions = %d, addPartitionsDefined "
                         "= %d, dataPartitionType = %d",
                         static_cast<int>(gotParameters), maxAdditionalPartitions,
                         addPartitionsDefined, dataPartitionType);
        logger->logDebug("SCSI", 0,
                         "partitionUnits = %d, partitionType = %d, numberPartitions = %d",
                         partitionUnits, partitionType, static_cast<int>(numberPartitions));
        return;
    }
    struct Line {
        const char* label;
        unsigned long value;
    };
    const Line lines[] = {
        {"gotParameters", gotParameters},
        {"maxAdditionalPartitions", maxAdditionalPartitions},
        {"addPartitionsDefined", addPartitionsDefined},
        {"dataPartitionType", dataPartitionType},
        {"partitionUnits", partitionUnits},
        {"partitionType", partitionType},
        {"numberPartitions", numberPartitions},
    };
    for (const Line& line : lines) {
        std::string label = line.label;
        label.resize(kLabelWidth, ' ');
        std::cout << label << ":" << line.value << std::endl;
    }
    for (unsigned i = 0; i < kPrintedSizes; ++i)
        std::cout << "size[" << i << "]  :" << size[i] << std::endl;
}

void TapeCmdCreatePartition::setAdditionalPartitionsDefined(unsigned char count) {
    addPartitionsDefined = count;
    gotParameters = true;
}
void TapeCmdCreatePartition::setDataPartitionType(unsigned char dataType) {
    dataPartitionType = dataType;
    gotParameters = true;
}
void TapeCmdCreatePartition::setPartitionType(unsigned char partitioningType) {
    partitionType = partitioningType;
    gotParameters = true;
}
void TapeCmdCreatePartition::setPartitionUnits(unsigned char units) {
    partitionUnits = units;
    gotParameters = true;
}
void TapeCmdCreatePartition::setNumberPartitions(unsigned int count) {
    numberPartitions = count;
    gotParameters = true;
}
void TapeCmdCreatePartition::setSize(unsigned short index, unsigned short partitionSize) {
    if (index >= kMaxPartitionSizes) return;
    size[index] = partitionSize;
    gotParameters = true;
}

std::uint32_t TapeCmdCreatePartition::getMaxAddPartitions(unsigned char& count) const {
    return reportIfKnown(gotParameters, count, maxAdditionalPartitions);
}
std::uint32_t TapeCmdCreatePartition::getAdditionalPartitionsDefined(unsigned char& count) const {
    return reportIfKnown(gotParameters, count, addPartitionsDefined);
}
std::uint32_t TapeCmdCreatePartition::getDataPartitionType(unsigned char& dataType) const {
    return reportIfKnown(gotParameters, dataType, dataPartitionType);
}
std::uint32_t TapeCmdCreatePartition::getPartitionType(unsigned char& partitioningType) const {
    return reportIfKnown(gotParameters, partitioningType, partitionType);
}
std::uint32_t TapeCmdCreatePartition::getPartitionUnits(unsigned char& units) const {
    return reportIfKnown(gotParameters, units, partitionUnits);
}
std::uint32_t TapeCmdCreatePartition::getNumberPartitions(unsigned int& count) const {
    return reportIfKnown(gotParameters, count, numberPartitions);
}
std::uint32_t TapeCmdCreatePartition::getSize(unsigned short index,
                                              unsigned short& partitionSize) const {
    if (index >= kMaxPartitionSizes) return kValueNotAvailable;
    return reportIfKnown(gotParameters, partitionSize, size[index]);
}
