// A simulated logical unit that answers the commands every SCSI device has: TEST UNIT READY,
// INQUIRY (standard data and vital product data pages) and REQUEST SENSE. Device models
// derive from it and add their own opcodes.
#pragma once

#include <map>
#include <string>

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
    // TEST UNIT READY answers NOT READY, becoming ready (2/04/01), until the machine clock
    // reaches this moment (milliseconds since the epoch).
    void becomeReadyAt(std::int64_t milliseconds) { readyAtMilliseconds_ = milliseconds; }
    bool isBecomingReady() const;
    // Sense data the next REQUEST SENSE returns.
    void setPendingSense(std::vector<std::uint8_t> sense) { pendingSense_ = std::move(sense); }

    // The microcode download (WRITE BUFFER's download modes hand their commands to it) and the
    // reboot after a good image, during which it answers in place of the unit.
    Microcode& microcode() { return microcode_; }
    void busRescanned() override { microcode_.busRescanned(); }

protected:
    std::optional<ScsiReply> preempt(const ScsiRequest& request) override { return microcode_.intercept(request); }
    // WRITE BUFFER. The unit takes data only as microcode (data mode into buffer 4); the
    // download judges every other mode and buffer too, and refuses them.
    virtual ScsiReply writeBuffer(const ScsiRequest& request) { return microcode_.writeBuffer(request); }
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
};

// Builds a VPD page 80h with the given serial number.
std::vector<std::uint8_t> serialNumberPage(std::uint8_t peripheralType, const std::string& serial);
// Builds a VPD page 83h: the unit's NAA name, then its target port's NAA name and relative port,
// both with the transport's protocol identifier.
std::vector<std::uint8_t> deviceIdentificationPage(const UnitIdentity& identity);

}  // namespace sim
