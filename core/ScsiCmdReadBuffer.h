// READ BUFFER: data, header or descriptor of a device buffer.
#pragma once

#include <cstdint>

#include "core/ScsiCommand.h"

class ScsiCmdReadBuffer : public GenericScsiCommand {
  public:
    ZEKScsiCommand* createZEKCommand() override;
    ScsiCmdReadBuffer(unsigned char mode, unsigned char bufferId, std::uint32_t bufferOffset,
                      std::uint32_t length);

    void setMode(unsigned char mode);
    void setBufferId(unsigned char bufferId);
    // The low 24 bits go into the CDB.
    void setOffset(std::uint32_t offset);
    // The low 24 bits go into the CDB; the data buffer takes the whole length.
    void setParameterListLength(std::uint32_t length);
};
