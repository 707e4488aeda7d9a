// Writes a new partition definition into the medium partition page (11h) and formats the
// medium with FORMAT MEDIUM so that the drive applies it.
#pragma once

#include <cstdint>

#include "tape/PartitionValues.h"
#include "tape/TapeMetaCommands.h"

class TapeCmdCreatePartition : public TapeMetaCommands {
  public:
    TapeCmdCreatePartition(ScsiTarget* target, unsigned char senseLength);

    // Without a device object: 9. A definition whose sizes do not fit in the drive's page is
    // refused with 2 before anything is written or formatted.
    ReturnCode createPartitions();
    // true: two debug lines; false: one labelled line per value on standard output.
    void printValues(bool log);

    // Each setter also marks the values as known.
    void setAdditionalPartitionsDefined(unsigned char count);
    // 1 initiator-defined, 2 select-data, 3 fixed-data partitions; other values none of them.
    void setDataPartitionType(unsigned char dataType);
    // The partitioning type written on a 6618 drive: 2, or any other value.
    void setPartitionType(unsigned char partitioningType);
    void setPartitionUnits(unsigned char units);
    void setNumberPartitions(unsigned int count);
    // An index of 255 or more is ignored.
    void setSize(unsigned short index, unsigned short partitionSize);

    // 0 and the value once a setter ran or the last change succeeded, else FFFFFFFFh.
    std::uint32_t getMaxAddPartitions(unsigned char& count) const;
    std::uint32_t getAdditionalPartitionsDefined(unsigned char& count) const;
    std::uint32_t getDataPartitionType(unsigned char& dataType) const;
    std::uint32_t getPartitionType(unsigned char& partitioningType) const;
    std::uint32_t getPartitionUnits(unsigned char& units) const;
    std::uint32_t getNumberPartitions(unsigned int& count) const;
    // Also FFFFFFFFh for an index of 255 or more.
    std::uint32_t getSize(unsigned short index, unsigned short& partitionSize) const;

  private:
    // Fills the MODE SELECT from the page read; false when the sizes do not fit in it.
    bool definePartitions(ScsiCommand& select);
    unsigned char partitionTypeAndUnits() const;
    ReturnCode selectPartitions(const ScsiCommand& sense);
    ReturnCode formatMedium();

    bool gotParameters = false;
    std::uint8_t maxAdditionalPartitions = 0;
    std::uint8_t addPartitionsDefined = 0;
    std::uint8_t dataPartitionType = 0;
    std::uint8_t partitionType = 0;
    std::uint8_t partitionUnits = 0;
    std::uint32_t numberPartitions = 0;
    std::uint16_t size[zek::kMaxPartitionSizes] = {};
};
