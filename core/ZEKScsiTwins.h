// The driver twins of the generic SPC commands beyond INQUIRY, TEST UNIT READY and REQUEST
// SENSE. The driver carries out MODE SENSE(6) without block descriptors and LOG SENSE; the
// others go by pass-through.
#pragma once

#include <cstdint>

#include "core/ZEKTwinCommand.h"

class ZEKScsiCmdModeSense6 : public ZEKTwinCommand {
  public:
    ZEKScsiCmdModeSense6() : ZEKTwinCommand(CDB_LENGTH_6, 0x1A) {}
    explicit ZEKScsiCmdModeSense6(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}

    ReturnCode doOperation(void* handle) override;

    bool getDisableBlockDescriptor() const;
    unsigned char getCDBSubpageCode() const;
    void setSubPageCode(unsigned char subPageCode);
    unsigned char getCDBPageControl() const;

  private:
    ReturnCode fromSixByteLayout(const unsigned char* modeData);
    ReturnCode fromTenByteLayout(const unsigned char* modeData);
};

class ZEKScsiCmdLogSense : public ZEKTwinCommand {
  public:
    ZEKScsiCmdLogSense() : ZEKTwinCommand(CDB_LENGTH_10, 0x4D, 300) {}
    ZEKScsiCmdLogSense(GenericScsiCommand* generic, bool forcePassthrough)
        : ZEKTwinCommand(generic), forcePassthrough_(forcePassthrough) {}

    ReturnCode doOperation(void* handle) override;

    bool getForcePassthrough() const { return forcePassthrough_; }
    unsigned char getCDBSubpageCode() const;
    unsigned char getCDBPageControl() const;

  private:
    bool forcePassthrough_ = false;
};

class ZEKScsiCmdModeSelect6 : public ZEKTwinCommand {
  public:
    ZEKScsiCmdModeSelect6() : ZEKTwinCommand(CDB_LENGTH_6, 0x15) {}
    explicit ZEKScsiCmdModeSelect6(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}

    void setSubPageCode(unsigned char subPageCode);
};

class ZEKScsiCmdReportLuns : public ZEKTwinCommand {
  public:
    ZEKScsiCmdReportLuns() : ZEKTwinCommand(CDB_LENGTH_12, 0xA0) {}
    explicit ZEKScsiCmdReportLuns(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

class ZEKScsiCmdReceiveDiagnostic : public ZEKTwinCommand {
  public:
    ZEKScsiCmdReceiveDiagnostic() : ZEKTwinCommand(CDB_LENGTH_6, 0x1C) {}
    explicit ZEKScsiCmdReceiveDiagnostic(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

class ZEKScsiCmdSendDiagnostic : public ZEKTwinCommand {
  public:
    ZEKScsiCmdSendDiagnostic() : ZEKTwinCommand(CDB_LENGTH_6, 0x1D) {}
    explicit ZEKScsiCmdSendDiagnostic(GenericScsiCommand* generic) : ZEKTwinCommand(generic) {}
};

// The CDB fields READ BUFFER and WRITE BUFFER share.
class ZEKBufferTwin : public ZEKTwinCommand {
  public:
    unsigned char getCDBMode() const;
    unsigned char getCDBBufferId() const;
    std::uint32_t getCDBOffset() const;
    std::uint32_t getCDBParamListLength() const;

  protected:
    using ZEKTwinCommand::ZEKTwinCommand;
};

class ZEKScsiCmdReadBuffer : public ZEKBufferTwin {
  public:
    ZEKScsiCmdReadBuffer() : ZEKBufferTwin(CDB_LENGTH_10, 0x3C) {}
    explicit ZEKScsiCmdReadBuffer(GenericScsiCommand* generic) : ZEKBufferTwin(generic) {}
};

class ZEKScsiCmdWriteBuffer : public ZEKBufferTwin {
  public:
    ZEKScsiCmdWriteBuffer() : ZEKBufferTwin(CDB_LENGTH_10, 0x3B, 530) {}
    explicit ZEKScsiCmdWriteBuffer(GenericScsiCommand* generic) : ZEKBufferTwin(generic) {}
};
