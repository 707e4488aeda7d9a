// The product key of a tape drive: READ BUFFER descriptor and data, the automation-ready flag
// in the raw image or the named records, and the firmware load id of INQUIRY page 03h.
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "sim/Models.h"
#include "sim/TapeVpd.h"
#include "update/ProductKey.h"
#include "update/VpdRecords.h"

namespace {

sim::UnitIdentity model(unsigned index) {
    switch (index) {
        case 0:
            return sim::ltoDrive(8);  // named records
        case 1:
            return sim::ltoDrive(5, sim::LtoForm::HalfHeight);  // raw flag byte
        case 2:
            return sim::ltoDrive(3);  // raw flag byte, load id
        default:
            return sim::enterpriseDrive("R52");  // named records in buffer 7
    }
}

void buildKey(zekfuzz::Session& session) {
    const sim::UnitIdentity identity = model(session.choice(4));
    auto drive = std::make_shared<sim::TapeDrive>(identity);
    sim::giveTapeVpd(*drive, true, sim::kFirstLoadId + 0x100000);
    ScsiTarget target;
    if (!session.openOnUnit(target, drive)) return;
    target.setDeviceTyp(0x01);
    target.setVendorName(identity.vendor.c_str());
    target.setModelName(identity.product.c_str());
    target.setSerialNumber(identity.serial.c_str());
    target.setInterfaceType("SAS");
    std::string key;
    getProductString(&target, key);
    target.closeDevice();

    // The record walk on its own, over a whole answer.
    zekfuzz::Bytes image = session.answer(sim::vpdRecordImage(
        {{"serial", {'Z', 'K', '0', '1'}}, {"lib_feature", sim::libFeatureValue(true)}}));
    win::ULONG value = 0;
    std::string text;
    getVPDEntryAsULong(image.data(), static_cast<std::uint32_t>(image.size()), "lib_feature",
                       value);
    getVPDEntryAsString(image.data(), static_cast<std::uint32_t>(image.size()), "serial", text);
}

}  // namespace

ZEK_FUZZ_TARGET(buildKey)
