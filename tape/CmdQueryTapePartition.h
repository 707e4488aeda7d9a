// Reads how the mounted tape is partitioned from the medium partition page (11h) and the
// active partition from the device configuration page (10h).
#pragma once

#include <cstdint>

#include "tape/PartitionValues.h"
#include "tape/TapeMetaCommands.h"

class CmdQueryTapePartition : public TapeMetaCommands {
  public:
    CmdQueryTapePartition(ScsiTarget* target, unsigned char senseLength);

    // Without a device object: 9.
    ReturnCode getParameters();

    // 0 and the value while the last getParameters() succeeded, else FFFFFFFFh.
    std::uint32_t getMaxAddPartitions(unsigned char& count) const;
    std::uint32_t getNumberOfPartitions(unsigned short& count) const;
    std::uint32_t getAdditionalPartitionsDefined(unsigned short& count) const;
    std::uint32_t getActivePartition(unsigned char& partition) const;
    std::uint32_t getPartitionUnits(unsigned char& units) const;
    std::uint32_t getPartitionType(unsigned char& partitioningType) const;
    // Also FFFFFFFFh for an index not below the number of partitions.
    std::uint32_t getSize(unsigned short index, unsigned short& partitionSize) const;

  private:
    void takePartitionPage(const ScsiCommand& sense);

    bool gotParameters = false;
    std::uint8_t activePartition = 0;
    std::uint8_t maxAdditionalPartitions = 0;
    std::uint8_t addPartitionsDefined = 0;
    std::uint8_t partitionUnits = 0;
    std::uint8_t partitionType = 0;
    std::uint32_t numberPartitions = 0;
    std::uint16_t size[zek::kMaxPartitionSizes] = {};
};
