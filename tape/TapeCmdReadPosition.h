// READ POSITION in its short form: the current logical object of the current partition and
// what the drive still holds in its buffer.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class TapeCmdReadPosition : public GenericScsiCommand {
public:
    ZEKScsiCommand* createZEKCommand() override;
    TapeCmdReadPosition();

    // Each field reads 0 (false) when the data buffer does not hold it.
    std::uint32_t getFirstBlockPosition() const;
    std::uint32_t getLastBlockWritten() const;
    std::uint32_t getNumberOfBlocksInBuffer() const;
    std::uint32_t getNumberOfBytesInBuffer() const;
    std::uint32_t getNextBlockPosition() const;
    bool posBOP() const;
    bool posEOP() const;

    // Recorded only: the command always asks for the short form.
    void setBlockFormatPhysical(bool physical) { blockFormatPhysical = physical; }
    bool isBlockFormatPhysical() const { return blockFormatPhysical; }

private:
    bool blockFormatPhysical = false;
};
