// A simulated logical unit that answers the commands every SCSI device has: TEST UNIT READY,
// INQUIRY (standard data and vital product data pages) and REQUEST SENSE. Device models
// derive from it and add their own opcodes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/Microcode.h"
#include "sim/ScsiUnit.h"

namespace sim {

// How the unit is attached; it shows in the port descriptor of VPD page 83h and, for SAS, in
// byte 38 of the standard INQUIRY data.
enum class Transport { Parallel, Sas, FibreChannel };

struct UnitIdentity {
    std::uint8_t peripheralType = 0x01;
    std::string vendor = "ZEK";
    std::string product = "SIMULATED UNIT";
    std::string revision = "0001";
    std::string serial = "SIM0000001";
    std::uint8_t version = 0x06;
    std::uint8_t byte6 = 0x00;
    std::uint8_t byte7 = 0x00;
    Transport transport = Transport::Sas;
};

// A mode page as MODE SENSE reports it for each page control, page code and length bytes
// included; `changeable` masks the bits MODE SELECT may change.
struct ModePage {
    std::vector<std::uint8_t> current;
    std::vector<std::uint8_t> changeable;
    std::vector<std::uint8_t> defaults;
    std::vector<std::uint8_t> saved;
};

struct LogParameter {
    std::uint16_t code = 0;
    std::uint8_t control = 0x00;
    std::vector<std::uint8_t> value;
};

// A device buffer of READ/WRITE BUFFER: its data and the capacity the descriptor reports.
struct DeviceBuffer {
    std::vector<std::uint8_t> data;
    std::uint32_t capacity = 0;
};

class SpcUnit : public TableDrivenUnit {
public:
    explicit SpcUnit(UnitIdentity identity = {});

    std::vector<std::uint8_t> inquiryData() const override;

    UnitIdentity& identity() { return identity_; }
    // Replaces the standard INQUIRY data the unit answers (96 bytes are answered at most).
    void setStandardInquiry(std::vector<std::uint8_t> data) { standardInquiry_ = std::move(data); }
    // A whole vital product data page, header included.
    void setVpdPage(std::uint8_t page, std::vector<std::uint8_t> bytes) { vpdPages_[page] = std::move(bytes); }
    void removeVpdPage(std::uint8_t page) { vpdPages_.erase(page); }
    // Sense data that TEST UNIT READY reports (CHECK CONDITION) until cleared; empty: ready.
    void setNotReady(std::vector<std::uint8_t> sense) { notReadySense_ = std::move(sense); }
    // Every command but INQUIRY, REQUEST SENSE and REPORT LUNS answers NOT READY, becoming
    // ready (2/04/01), until the machine clock reaches this moment (milliseconds since the epoch).
    void becomeReadyAt(std::int64_t milliseconds) { readyAtMilliseconds_ = milliseconds; }
    bool isBecomingReady() const;
    // Sense data the next REQUEST SENSE returns.
    void setPendingSense(std::vector<std::uint8_t> sense) { pendingSense_ = std::move(sense); }

    // Mode pages of MODE SENSE(6) / MODE SELECT(6); a page with the subpage format bit in its
    // first byte is a subpage (subpage code in byte 1, 16-bit page length in bytes 2-3). The
    // mask defaults to every bit of the page body being changeable; default and saved values
    // start as the current ones.
    void setModePage(std::vector<std::uint8_t> page, std::vector<std::uint8_t> changeable = {});
    const ModePage* modePage(std::uint8_t code, std::uint8_t subpage = 0) const;
    void removeModePage(std::uint8_t code) { modePages_.erase(code); }
    // The block descriptor MODE SENSE reports unless block descriptors are disabled.
    std::uint8_t& densityCode() { return densityCode_; }
    std::uint32_t& descriptorBlockLength() { return descriptorBlockLength_; }
    // The device-specific byte of the mode parameter header (write protection, buffered mode).
    std::uint8_t& deviceSpecificParameter() { return deviceSpecificParameter_; }

    // Log pages of LOG SENSE by page code; page 0 lists them.
    void setLogPage(std::uint8_t code, std::vector<LogParameter> parameters) { logPages_[code] = std::move(parameters); }
    void setLogParameter(std::uint8_t page, LogParameter parameter);
    void removeLogPage(std::uint8_t code) { logPages_.erase(code); }

    // READ CAPACITY(10) data; REPORT LUNS list.
    void setCapacity(std::uint32_t lastBlock, std::uint32_t blockLength);
    void setLuns(std::vector<std::uint64_t> luns) { luns_ = std::move(luns); }

    // READ/WRITE BUFFER data buffers by buffer id; capacity 0 means the size of the data.
    void setBuffer(std::uint8_t id, std::vector<std::uint8_t> data, std::uint32_t capacity = 0);
    const DeviceBuffer* buffer(std::uint8_t id) const;

    // RECEIVE DIAGNOSTIC RESULTS: the page answered after a SEND DIAGNOSTIC of that page code
    // (without one the unit answers what it was sent); the seconds a self-test takes.
    void setDiagnosticResult(std::uint8_t pageCode, std::vector<std::uint8_t> page) {
        diagnosticResults_[pageCode] = std::move(page);
    }
    double& selfTestSeconds() { return selfTestSeconds_; }

    // The microcode download (WRITE BUFFER's download modes hand their commands to it) and the
    // reboot after a good image, during which it answers in place of the unit.
    Microcode& microcode() { return microcode_; }
    void busRescanned() override { microcode_.busRescanned(); }

protected:
    void installPrimaryCommands();
    std::optional<ScsiReply> preempt(const ScsiRequest& request) override;
    // WRITE BUFFER: the download modes and data mode into the microcode buffer go to the
    // microcode download, the other modes into the data buffers.
    ScsiReply writeBuffer(const ScsiRequest& request);
    virtual ScsiReply downloadMicrocode(const ScsiRequest& request) { return microcode_.writeBuffer(request); }
    ScsiReply readBuffer(const ScsiRequest& request);
    ScsiReply modeSense(const ScsiRequest& request);
    ScsiReply modeSelect(const ScsiRequest& request);
    // Hooks of MODE SELECT for what a model keeps itself: false refuses the descriptor.
    virtual bool selectBlockDescriptor(const std::uint8_t* descriptor);
    ModePage* findModePage(std::uint8_t code, std::uint8_t subpage);
    ScsiReply logSense(const ScsiRequest& request);
    ScsiReply readCapacity(const ScsiRequest& request);
    ScsiReply reportLuns(const ScsiRequest& request);
    ScsiReply sendDiagnostic(const ScsiRequest& request);
    ScsiReply receiveDiagnostic(const ScsiRequest& request);
    virtual ScsiReply testUnitReady(const ScsiRequest& request);
    ScsiReply inquiry(const ScsiRequest& request);
    ScsiReply requestSense(const ScsiRequest& request);

    UnitIdentity identity_;
    std::vector<std::uint8_t> standardInquiry_;
    std::map<std::uint8_t, std::vector<std::uint8_t>> vpdPages_;
    std::vector<std::uint8_t> notReadySense_;
    std::vector<std::uint8_t> pendingSense_;
    Microcode microcode_{identity_};
    std::int64_t readyAtMilliseconds_ = 0;
    std::map<std::uint8_t, ModePage> modePages_;
    // Subpages by page code (high byte) and subpage code (low byte).
    std::map<std::uint16_t, ModePage> modeSubpages_;
    std::uint8_t densityCode_ = 0x00;
    std::uint32_t descriptorBlockLength_ = 0;
    std::uint8_t deviceSpecificParameter_ = 0x10;
    std::map<std::uint8_t, std::vector<LogParameter>> logPages_;
    std::uint32_t capacityLastBlock_ = 0;
    std::uint32_t capacityBlockLength_ = 512;
    std::vector<std::uint64_t> luns_{0};
    std::map<std::uint8_t, DeviceBuffer> buffers_;
    std::map<std::uint8_t, std::vector<std::uint8_t>> diagnosticResults_;
    std::vector<std::uint8_t> lastDiagnostic_;
    double selfTestSeconds_ = 0;
};


// Builds a VPD page 80h with the given serial number.
std::vector<std::uint8_t> serialNumberPage(std::uint8_t peripheralType, const std::string& serial);
// Builds a VPD page 83h: the unit's NAA name, then its target port's NAA name and relative port,
// both with the transport's protocol identifier.
std::vector<std::uint8_t> deviceIdentificationPage(const UnitIdentity& identity);

}  // namespace sim
