#include "tape/CmdQueryTapePartition.h"

#include <algorithm>

#include "core/ScsiTarget.h"
#include "tape/ModePageSteps.h"
#include "tape/TapeFields.h"

using namespace zek;

CmdQueryTapePartition::CmdQueryTapePartition(ScsiTarget* target, unsigned char senseLength)
    : TapeMetaCommands(target, senseLength) {}

ReturnCode CmdQueryTapePartition::getParameters() {
    gotParameters = false;
    if (target == nullptr) return RC_CMD_NO_DEVICE_ADDRESS;
    ModePageSense partitions({true, kMediumPartitionPage, 0x00}, stepSenseLength);
    ReturnCode rc = sendStep(partitions);
    takeoverCmdData(partitions);
    if (rc != RC_CMD_OK) return rc;
    dumpModeData("SCSI", "CmdQueryTapePartition MEDIUM_PARTITION_MODE_PAGE Data", partitions);
    takePartitionPage(partitions);

    ModePageSense configuration({true, kDeviceConfigurationPage, 0x00}, stepSenseLength);
    rc = sendStep(configuration);
    takeoverCmdData(configuration);
    if (rc == RC_CMD_OK) {
        dumpModeData("SCSI", "CmdQueryTapePartition DEVICE_CONFIG_MODE_PAGE Data", configuration);
        activePartition = DataView(configuration).u8(kActivePartition);
    }
    gotParameters = rc == RC_CMD_OK;
    return rc;
}

// Sizes are taken as far as the mode data the drive declared hold them.
void CmdQueryTapePartition::takePartitionPage(const ScsiCommand& sense) {
    DataView data(sense.getIoData(), modeDataLength(sense));
    maxAdditionalPartitions = data.u8(kMaxAdditionalPartitions);
    addPartitionsDefined = data.u8(kAdditionalPartitionsDefined);
    partitionUnits = data.u8(kPartitionTypeAndUnits) & 0x0F;
    partitionType = data.u8(kPartitionTypeAndUnits) >> 4;
    numberPartitions = addPartitionsDefined + 1u;
    std::fill(std::begin(size), std::end(size), 0);
    for (std::uint32_t i = 0; i < numberPartitions && i < kMaxPartitionSizes; ++i) {
        if (!data.holds(kPartitionSizes + 2 * i, 2)) break;
        size[i] = data.be16(kPartitionSizes + 2 * i);
    }
}

std::uint32_t CmdQueryTapePartition::getMaxAddPartitions(unsigned char& count) const {
    return reportIfKnown(gotParameters, count, maxAdditionalPartitions);
}
std::uint32_t CmdQueryTapePartition::getNumberOfPartitions(unsigned short& count) const {
    return reportIfKnown(gotParameters, count, numberPartitions);
}
std::uint32_t CmdQueryTapePartition::getAdditionalPartitionsDefined(unsigned short& count) const {
    return reportIfKnown(gotParameters, count, addPartitionsDefined);
}
std::uint32_t CmdQueryTapePartition::getActivePartition(unsigned char& partition) const {
    return reportIfKnown(gotParameters, partition, activePartition);
}
std::uint32_t CmdQueryTapePartition::getPartitionUnits(unsigned char& units) const {
    return reportIfKnown(gotParameters, units, partitionUnits);
}
std::uint32_t CmdQueryTapePartition::getPartitionType(unsigned char& partitioningType) const {
    return reportIfKnown(gotParameters, partitioningType, partitionType);
}
std::uint32_t CmdQueryTapePartition::getSize(unsigned short index,
                                             unsigned short& partitionSize) const {
    if (index >= numberPartitions || index >= kMaxPartitionSizes) return kValueNotAvailable;
    return reportIfKnown(gotParameters, partitionSize, size[index]);
}
