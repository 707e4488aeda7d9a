/*
 * Fills in the INQUIRY identities of the simulated tape drives and the changer. The three public
 * functions choose the device type, product and revision texts, and the shared identity helper
 * adds the vendor and derives byte 7 from the transport.
 */
#include "sim/Models.h"

namespace sim {

namespace {

constexpr std::uint8_t kParallelWideBus = 0x20;

UnitIdentity identity(std::uint8_t type, std::string product, std::string revision,
                      Transport transport, const std::string& serial) {
    UnitIdentity id;
    id.peripheralType = type;
    id.vendor = "ZEK";
    id.product = std::move(product);
    id.revision = std::move(revision);
    id.serial = serial;
    id.transport = transport;
    id.byte7 = transport == Transport::Parallel ? kParallelWideBus : 0x00;
    return id;
}

}  // namespace

// Generation 7 in full height gives product "ZEKDRV-FQ7" and revision "H7A0"; the form changes
// only the product text.
UnitIdentity ltoDrive(int generation, LtoForm form, Transport transport,
                      const std::string& serial) {
    std::string g = std::to_string(generation);
    std::string product;
    switch (form) {
        case LtoForm::FullHeight:
            product = "ZEKDRV-FQ" + g;
            break;
        case LtoForm::HalfHeight:
            product = "ZEKDRV-KX" + g;
            break;
        case LtoForm::GenNaming:
            product = "Ultrium Gen " + g;
            break;
    }
    return identity(0x01, product, "H" + g + "A0", transport, serial);
}

UnitIdentity enterpriseDrive(const std::string& generation, Transport transport,
                             const std::string& serial) {
    return identity(0x01, "6618" + generation, "4A30", transport, serial);
}

// Type 0x08 is a medium changer in INQUIRY, where the drives report 0x01, sequential access.
UnitIdentity mediumChanger(Transport transport, const std::string& serial) {
    return identity(0x08, "ZEKLIB-C24", "B050", transport, serial);
}

}  // namespace sim
