/*
 * Checks the classes that carry out SCSI medium changer commands through Windows changer IOCTLs,
 * called twins here. The first tests look at the twins alone: which one a command creates, and
 * what a twin without a command puts in its own CDB. The others mostly run a command with
 * scsiExecCDB against a simulated changer, then compare the command's result, the records sent to
 * the driver, the simulated elements and the count of commands passed through as raw SCSI. The
 * simulated machine is shared state, so faults, first numbers and features must be set before the
 * command they are meant to affect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

#include "CaptureStdout.h"
#include "DriverChangerFixture.h"
#include "changer/ChangerCmdElementInformation.h"
#include "changer/ChangerCmdExchangeMedium.h"
#include "changer/ChangerCmdInitializeElementStatus.h"
#include "changer/ChangerCmdInitializeElementStatusWithRange.h"
#include "changer/ChangerCmdPositionToElement.h"
#include "changer/ChangerCmdPreventAllowMediumRemoval.h"
#include "changer/ChangerCmdReadCartridgeLocation.h"
#include "changer/ChangerCmdReadElementStatus.h"
#include "changer/ChangerMoveMedium.h"
#include "changer/ZEKChangerCmdElementInformation.h"
#include "changer/ZEKChangerCmdExchangeMedium.h"
#include "changer/ZEKChangerCmdInitializeElementStatus.h"
#include "changer/ZEKChangerCmdInitializeElementStatusWithRange.h"
#include "changer/ZEKChangerCmdMount.h"
#include "changer/ZEKChangerCmdPositionToElement.h"
#include "changer/ZEKChangerCmdPreventAllowMediumRemoval.h"
#include "changer/ZEKChangerCmdReadCartridgeLocation.h"
#include "changer/ZEKChangerCmdReadElementStatus.h"
#include "changer/ZEKChangerCmdUnmount.h"
#include "changer/ZEKChangerMoveMedium.h"
#include "core/Logger.h"

namespace {

using zektest::DriverChangerFixture;

// A twin works on the command it wraps and does not copy it. It holds a pointer to the command and
// shares its data buffer, so what the driver returns lands where the command's own getters read.
// The command must therefore outlive its twin.
TEST(ChangerTwins, EachChangerCommandBuildsItsTwinAroundItself) {
    struct Case {
        std::function<std::unique_ptr<GenericScsiCommand>()> build;
        // A reference is enough because type_info objects live until the program ends.
        const std::type_info& twin;
    };
    const Case cases[] = {
        {[] { return std::make_unique<ChangerCmdElementInformation>(); },
         typeid(ZEKChangerCmdElementInformation)},
        {[] { return std::make_unique<ChangerCmdPreventAllowMediumRemoval>(true); },
         typeid(ZEKChangerCmdPreventAllowMediumRemoval)},
        {[] { return std::make_unique<ChangerCmdInitializeElementStatus>(); },
         typeid(ZEKChangerCmdInitializeElementStatus)},
        {[] { return std::make_unique<ChangerCmdInitializeElementStatusWithRange>(1, 2, 0x37); },
         typeid(ZEKChangerCmdInitializeElementStatusWithRange)},
        {[] { return std::make_unique<ChangerCmdPositionToElement>(1, 2); },
         typeid(ZEKChangerCmdPositionToElement)},
        {[] { return std::make_unique<ChangerMoveMedium>(1, 2, 3); }, typeid(ZEKChangerMoveMedium)},
        {[] { return std::make_unique<ChangerCmdExchangeMedium>(1, 2, 3, 4); },
         typeid(ZEKChangerCmdExchangeMedium)},
        {[] { return std::make_unique<ChangerCmdReadElementStatus>(ELEM_TYPE_ALL, 0, 1, 0, 0, 8); },
         typeid(ZEKChangerCmdReadElementStatus)},
        {[] { return std::make_unique<ChangerCmdReadCartridgeLocation>(0, 4); },
         typeid(ZEKChangerCmdReadCartridgeLocation)},
    };
    for (const Case& c : cases) {
        std::unique_ptr<GenericScsiCommand> cmd = c.build();
        // createZEKCommand hands over ownership of the new object, so it goes straight into a
        // unique_ptr. Being declared after cmd, twin is destroyed first and does not outlive the
        // command it points to.
        std::unique_ptr<ZEKScsiCommand> twin(cmd->createZEKCommand());
        // Must stop the test on null, since the next lines dereference the twin.
        ASSERT_NE(twin, nullptr) << c.twin.name();
        // typeid applied to the dereferenced pointer gives the dynamic type, so a twin of the
        // wrong derived class is caught although the pointer is to the base.
        EXPECT_EQ(typeid(*twin), c.twin);
        EXPECT_EQ(twin->getWrappedCommand(), cmd.get()) << c.twin.name();
        EXPECT_EQ(twin->getCdb(), cmd->getCdb()) << c.twin.name();
        EXPECT_EQ(twin->getIoData(), cmd->getIoData()) << c.twin.name();
    }
}

// A twin built without a command has no CDB to borrow and has to fill in its own length, operation
// code and timeout. The cartridge location twin is not in the table; the tests here build it only
// around a command.
TEST(ChangerTwins, DefaultConstructorsBuildTheirOwnCdb) {
    struct Case {
        std::function<std::unique_ptr<ZEKScsiCommand>()> build;
        unsigned cdbLength;
        std::uint32_t opcode;
        std::uint32_t timeOut;
    };
    const Case cases[] = {
        {[] { return std::make_unique<ZEKChangerCmdElementInformation>(); }, 6, 0x1A, 30},
        {[] { return std::make_unique<ZEKChangerCmdPreventAllowMediumRemoval>(); }, 6, 0x1E, 420},
        {[] { return std::make_unique<ZEKChangerCmdInitializeElementStatus>(); }, 10, 0x07, 1800},
        {[] { return std::make_unique<ZEKChangerCmdInitializeElementStatusWithRange>(); }, 10, 0x37,
         1800},
        {[] { return std::make_unique<ZEKChangerCmdPositionToElement>(); }, 10, 0x2B, 840},
        {[] { return std::make_unique<ZEKChangerMoveMedium>(); }, 12, 0xA5, 840},
        {[] { return std::make_unique<ZEKChangerCmdExchangeMedium>(); }, 12, 0xA6, 840},
        {[] { return std::make_unique<ZEKChangerCmdReadElementStatus>(); }, 12, 0xB8, 900},
        {[] { return std::make_unique<ZEKChangerCmdMount>(); }, 6, 0x00, 840},
        {[] { return std::make_unique<ZEKChangerCmdUnmount>(); }, 6, 0x00, 840},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZEKScsiCommand> twin = c.build();
        EXPECT_EQ(twin->getCdbLength(), c.cdbLength) << typeid(*twin).name();
        EXPECT_EQ(twin->getCmdCode(), c.opcode) << typeid(*twin).name();
        EXPECT_EQ(twin->getTimeOut(), c.timeOut) << typeid(*twin).name();
        EXPECT_EQ(twin->getWrappedCommand(), nullptr);
    }
}

// Mount and unmount keep the element address they were given but answer RC_CMD_NOT_SUPPORTED. The
// null handle shows that this answer needs no device. The two addresses differ, so a value shared
// between the classes would show.
TEST(ChangerTwins, MountAndUnmountAreNotDoneByTheDriver) {
    ZEKChangerCmdMount mount(0x0401);
    ZEKChangerCmdUnmount unmount(0x0102);
    EXPECT_EQ(mount.getElementAddress(), 0x0401);
    EXPECT_EQ(unmount.getElementAddress(), 0x0102);
    EXPECT_EQ(mount.doOperation(nullptr), RC_CMD_NOT_SUPPORTED);
    EXPECT_EQ(unmount.doOperation(nullptr), RC_CMD_NOT_SUPPORTED);
}

// Adds the raw device handle, for calling a twin directly instead of through scsiExecCDB, and a
// way to make one driver call fail.
class DriverChangerTwins : public DriverChangerFixture {
  protected:
    void* handle() const { return driverChanger.getDeviceHandle(); }
    // Arms a fault for a coming IOCTL with this code, which then fails with ERROR_IO_DEVICE. One
    // call uses it up: in the initialize test the command after the failed one succeeds with the
    // same code. Arm it just before the command under test, or an earlier call with that code
    // takes it.
    static void failOnce(std::uint32_t code) {
        sim::IoctlFault fault;
        fault.code = code;
        fault.error = ERROR_IO_DEVICE;
        sim::Machine::instance().failIoctl(fault);
    }
};

// Driver numbers unlike the SCSI addresses: transports from 0, drives from 10, ports from 20,
// slots from 1000; cleaner slots 1015-1024 (partly inside the slot range), then 990-999.
TEST_F(DriverChangerTwins, AddressesTranslateByTheDriversRanges) {
    struct Case {
        std::uint16_t address;
        bool translates;
        win::ULONG type;
        win::ULONG index;
    };
    const Case cases[] = {
        {0, true, win::ChangerTransport, 0},
        {1, false, 0, 0},
        {10, true, win::ChangerDrive, 0},
        {11, true, win::ChangerDrive, 1},
        {12, false, 0, 0},
        {20, true, win::ChangerIEPort, 0},
        {23, true, win::ChangerIEPort, 3},
        {24, false, 0, 0},
        {1000, true, win::ChangerSlot, 0},
        {1019, true, win::ChangerSlot, 19},
        {1020, true, win::ChangerSlot, 5},
        {1024, true, win::ChangerSlot, 9},
        {1025, false, 0, 0},
        {995, false, 0, 0},
        {0x0100, false, 0, 0},
    };
    // The arguments are the first transport, slot, port and drive, in that order, as the table
    // shows: 1000 becomes slot 0, 20 port 0 and 10 drive 0.
    changerInterface().setFirstNumbers(0, 1000, 20, 10);
    // Slots 1000-1019 and cleaner slots 1015-1024 overlap, and the ordinary range wins: 1019 gives
    // 1019 - 1000 = 19, not 4. Address 1020 is only in the cleaner range and gives 1020 - 1015 =
    // 5. Both kinds are reported as ChangerSlot, so the index alone does not tell them apart.
    changerInterface().setCleanerSlots(1015, 10);
    for (const Case& c : cases) {
        // Starts with values no case expects, so a translation that reports success without
        // writing both fields fails the test.
        win::CHANGER_ELEMENT element{static_cast<win::ELEMENT_TYPE>(99), 99};
        EXPECT_EQ(ZEKChangerCmdElementInformation::translateAddress(handle(), c.address, element),
                  c.translates)
            << c.address;
        // On failure only the return value counts; the contents of the element are not part of the
        // contract.
        if (!c.translates) continue;
        EXPECT_EQ(element.ElementType, c.type) << c.address;
        EXPECT_EQ(element.ElementAddress, c.index) << c.address;
    }
    // Moves the cleaner range below the slots. Address 995, refused in the table, now gives 995 -
    // 990 = 5, so the ranges follow the driver's current parameters.
    changerInterface().setCleanerSlots(990, 10);
    win::CHANGER_ELEMENT cleaner{};
    ASSERT_TRUE(ZEKChangerCmdElementInformation::translateAddress(handle(), 995, cleaner));
    EXPECT_EQ(cleaner.ElementType, win::ChangerSlot);
    EXPECT_EQ(cleaner.ElementAddress, 5u);

    // Address 1000 translated a moment ago, yet fails once the parameters cannot be read.
    // Translation asks the driver again on this call and does not fall back on ranges it read
    // earlier.
    failOnce(IOCTL_CHANGER_GET_PARAMETERS);
    EXPECT_FALSE(ZEKChangerCmdElementInformation::translateAddress(handle(), 1000, cleaner));
}

// The twin writes the driver's parameters into the command's buffer in the layout of the SCSI mode
// page, so the ordinary getters work unchanged. First numbers such as 1000 (0x03E8) need both
// bytes of their field.
TEST_F(DriverChangerTwins, ElementInformationReportsTheDriversFirstNumbersAsPage1D) {
    changerInterface().setFirstNumbers(0, 1000, 20, 10);
    ChangerCmdElementInformation info;
    info.getIoData()[0] = 0x5A;  // bytes before the page values stay as they are
    ASSERT_EQ(driverChanger.scsiExecCDB(info), RC_CMD_OK);
    EXPECT_EQ(info.getIoData()[0], 0x5A);
    EXPECT_EQ(info.getFirstMediumTransportElementAddress(), 0);
    EXPECT_EQ(info.getNumberOfMediumTransportElements(), 1);
    EXPECT_EQ(info.getFirstStorageElementAddress(), 1000);
    EXPECT_EQ(info.getNumberOfStorageElements(), 20);
    EXPECT_EQ(info.getFirstIOElementAddress(), 20);
    EXPECT_EQ(info.getNumberOfIOElements(), 4);
    EXPECT_EQ(info.getFirstDataTransferElementAddress(), 10);
    EXPECT_EQ(info.getNumberOfTransferElements(), 2);
    EXPECT_EQ(passedThrough(0x1A), 0u);

    // A failed parameter query is reported as an error and is not retried as a raw MODE SENSE,
    // unlike the initialize command without a range.
    failOnce(IOCTL_CHANGER_GET_PARAMETERS);
    EXPECT_NE(driverChanger.scsiExecCDB(info), RC_CMD_OK);
    EXPECT_EQ(passedThrough(0x1A), 0u);
}

// The command uses the driver's numbering while the simulated changer keeps its own addresses.
// Source 1001 is slot 1001 - 1000 = 1, found at 0x401, and destination 11 is drive 11 - 10 = 1,
// found at 0x101. The record carries type and index, not the address.
TEST_F(DriverChangerTwins, MoveMediumGoesToTheDriverElementsAndMovesTheCartridge) {
    changerInterface().setFirstNumbers(0, 1000, 20, 10);
    ChangerMoveMedium move(0, 1001, 11);
    ASSERT_EQ(driverChanger.scsiExecCDB(move), RC_CMD_OK);
    EXPECT_TRUE(changerUnit->element(0x101)->full);
    EXPECT_EQ(changerUnit->element(0x101)->volumeTag, "DATA02L8");
    EXPECT_FALSE(changerUnit->element(0x401)->full);
    EXPECT_EQ(passedThrough(0xA5), 0u);
    auto sent = inputsOf(IOCTL_CHANGER_MOVE_MEDIUM);
    ASSERT_EQ(sent.size(), 1u);
    auto record = recordOf<win::CHANGER_MOVE_MEDIUM>(sent[0]);
    EXPECT_EQ(record.Transport.ElementType, win::ChangerTransport);
    EXPECT_EQ(record.Source.ElementType, win::ChangerSlot);
    EXPECT_EQ(record.Source.ElementAddress, 1u);
    EXPECT_EQ(record.Destination.ElementType, win::ChangerDrive);
    EXPECT_EQ(record.Destination.ElementAddress, 1u);
    EXPECT_EQ(record.Flip, 0);
}

// The driver call only reports failure; the reason comes from one separate sense request, whose
// result must end up in the original command. Sense 05/3B/0D is the standard code for a full
// destination element. The logged numbers are driver indexes: 1, 0x400 and 0x401 become 0, 0 and
// 1.
TEST_F(DriverChangerTwins, AMoveTheChangerRefusesBringsItsSenseThroughTheDriver) {
    ChangerMoveMedium move(1, 0x400, 0x401);  // the destination is full
    logger->setLogLevel(LOG_LEVEL_ERROR);
    zektest::CaptureStdout out;
    EXPECT_EQ(driverChanger.scsiExecCDB(move), RC_CMD_ERROR);
    EXPECT_EQ(move.getSenseKey(), 0x05);
    EXPECT_EQ(move.getASC(), 0x3B);
    EXPECT_EQ(move.getASCQ(), 0x0D);
    EXPECT_EQ(driver->requestSenseCount(), 1);
    EXPECT_EQ(zektest::withoutTimes(out.lines()),
              (std::vector<std::string>{"SCSI0019E IOCTL_CHANGER_MOVE_MEDIUM failed:",
                                        "Transport: 0, Source: 0, Destination: 1",
                                        "EETYPE: 1 EETYPE: 2 EETYPE: 2"}));
}

TEST_F(DriverChangerTwins, AnAddressThatDoesNotTranslateSendsNothing) {
    struct Case {
        std::uint16_t transport, source, destination;
        const char* line;
    };
    // Each case has one bad address, so the message must name the right one. Addresses are logged
    // in decimal: 0x300 is 768, and 0x102, just past the two drives at 0x100 and 0x101, is 258.
    const Case cases[] = {
        {7, 0x400, 0x100, "SCSI0000E Could not translate TansportAddress 7"},
        {1, 0x300, 0x100, "SCSI0000E Could not translate SourceAddress 768"},
        {1, 0x400, 0x102, "SCSI0000E Could not translate DestinationAddress 258"},
    };
    logger->setLogLevel(LOG_LEVEL_ERROR);
    for (const Case& c : cases) {
        ChangerMoveMedium move(c.transport, c.source, c.destination);
        zektest::CaptureStdout out;
        EXPECT_EQ(driverChanger.scsiExecCDB(move), RC_CMD_ERROR);
        std::vector<std::string> lines = zektest::withoutTimes(out.lines());
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], c.line);
    }
    // A bad address ends the command with an error before any move is sent. It must not reach
    // pass-through either, and the cartridge stays in its slot.
    EXPECT_TRUE(inputsOf(IOCTL_CHANGER_MOVE_MEDIUM).empty());
    EXPECT_EQ(passedThrough(0xA5), 0u);
    EXPECT_TRUE(changerUnit->element(0x400)->full);

    // Position and ranged initialize follow the same rule: no translated address, no IOCTL.
    ChangerCmdPositionToElement position(1, 0x300);
    EXPECT_EQ(driverChanger.scsiExecCDB(position), RC_CMD_ERROR);
    ChangerCmdInitializeElementStatusWithRange range(0x300, 5, 0x37);
    EXPECT_EQ(driverChanger.scsiExecCDB(range), RC_CMD_ERROR);
    EXPECT_TRUE(inputsOf(IOCTL_CHANGER_SET_POSITION).empty());
    EXPECT_TRUE(inputsOf(IOCTL_CHANGER_INITIALIZE_ELEMENT_STATUS).empty());
}

// One SCSI command becomes two driver calls, the port first and then the door. It succeeds if at
// least one works, because a changer may lack one of the two.
TEST_F(DriverChangerTwins, PreventLocksPortAndDoorAndOneOfThemIsEnough) {
    ChangerCmdPreventAllowMediumRemoval prevent(true);
    ASSERT_EQ(driverChanger.scsiExecCDB(prevent), RC_CMD_OK);
    EXPECT_TRUE(changerUnit->isRemovalPrevented());
    auto sent = inputsOf(IOCTL_CHANGER_SET_ACCESS);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(recordOf<win::CHANGER_SET_ACCESS>(sent[0]).Element.ElementType, win::ChangerIEPort);
    EXPECT_EQ(recordOf<win::CHANGER_SET_ACCESS>(sent[1]).Element.ElementType, win::ChangerDoor);
    EXPECT_EQ(recordOf<win::CHANGER_SET_ACCESS>(sent[1]).Control, win::CHANGER_LOCK_ELEMENT);

    // With no door, the port alone has to carry the command.
    changerInterface().setHasDoor(false);
    ChangerCmdPreventAllowMediumRemoval allow(false);
    ASSERT_EQ(driverChanger.scsiExecCDB(allow), RC_CMD_OK);
    EXPECT_FALSE(changerUnit->isRemovalPrevented());
    EXPECT_EQ(recordOf<win::CHANGER_SET_ACCESS>(inputsOf(IOCTL_CHANGER_SET_ACCESS).back()).Control,
              win::CHANGER_UNLOCK_ELEMENT);

    // The door is still absent and the fault hits the port, so neither call works and the command
    // fails, leaving removal allowed as it was.
    failOnce(IOCTL_CHANGER_SET_ACCESS);
    EXPECT_EQ(driverChanger.scsiExecCDB(prevent), RC_CMD_ERROR);
    EXPECT_FALSE(changerUnit->isRemovalPrevented());
    EXPECT_EQ(passedThrough(0x1E), 0u);
}

TEST_F(DriverChangerTwins, ExchangeNeedsTheChangersExchangeFeature) {
    // The cartridge from 0x400 goes to 0x401, and the one it displaces there goes on to 0x402.
    // That is why DATA01L8 and DATA02L8 are each found one slot further on.
    ChangerCmdExchangeMedium exchange(1, 0x400, 0x401, 0x402);
    ASSERT_EQ(driverChanger.scsiExecCDB(exchange), RC_CMD_OK);
    EXPECT_EQ(changerUnit->element(0x401)->volumeTag, "DATA01L8");
    EXPECT_EQ(changerUnit->element(0x402)->volumeTag, "DATA02L8");

    // Takes the exchange feature away after a successful exchange. The next command must notice,
    // so the feature bits are checked for each exchange, before anything moves.
    changerInterface().setFeatures0(0x00000004);
    ChangerCmdExchangeMedium back(1, 0x401, 0x402, 0x400);
    logger->setLogLevel(LOG_LEVEL_ERROR);
    zektest::CaptureStdout out;
    EXPECT_EQ(driverChanger.scsiExecCDB(back), RC_CMD_ERROR);
    std::vector<std::string> lines = zektest::withoutTimes(out.lines());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0],
              "SCSI0000E Medium Exchange failed because changer does not support media exchange - "
              "Features 0:00000004-00000000");
    // Had the second exchange run, DATA02L8 would have left 0x402 for 0x400.
    EXPECT_EQ(changerUnit->element(0x402)->volumeTag, "DATA02L8");
    EXPECT_EQ(passedThrough(0xA6), 0u);
}

TEST_F(DriverChangerTwins, PositionGoesToTheDriver) {
    // Ports start at 0x10 in the default numbering, so 0x13 is port 3.
    ChangerCmdPositionToElement position(1, 0x13);
    ASSERT_EQ(driverChanger.scsiExecCDB(position), RC_CMD_OK);
    auto sent = inputsOf(IOCTL_CHANGER_SET_POSITION);
    ASSERT_EQ(sent.size(), 1u);
    auto record = recordOf<win::CHANGER_SET_POSITION>(sent[0]);
    EXPECT_EQ(record.Destination.ElementType, win::ChangerIEPort);
    EXPECT_EQ(record.Destination.ElementAddress, 3u);
    EXPECT_EQ(passedThrough(0x2B), 0u);
    failOnce(IOCTL_CHANGER_SET_POSITION);
    EXPECT_EQ(driverChanger.scsiExecCDB(position), RC_CMD_ERROR);
}

// Without a range the driver is asked for AllElements with a count of 0, and if it fails, the raw
// SCSI command does the job and the caller still sees RC_CMD_OK. With a range a driver failure is
// final.
TEST_F(DriverChangerTwins, InitializeFallsBackToPassThroughOnlyWithoutRange) {
    ChangerCmdInitializeElementStatus all;
    ASSERT_EQ(driverChanger.scsiExecCDB(all), RC_CMD_OK);
    ASSERT_EQ(inputsOf(IOCTL_CHANGER_INITIALIZE_ELEMENT_STATUS).size(), 1u);
    auto record = recordOf<win::CHANGER_INITIALIZE_ELEMENT_STATUS>(
        inputsOf(IOCTL_CHANGER_INITIALIZE_ELEMENT_STATUS)[0]);
    EXPECT_EQ(record.ElementList.Element.ElementType, win::AllElements);
    EXPECT_EQ(record.ElementList.NumberOfElements, 0u);
    EXPECT_EQ(record.BarCodeScan, 0);
    EXPECT_EQ(passedThrough(0x07), 0u);

    failOnce(IOCTL_CHANGER_INITIALIZE_ELEMENT_STATUS);
    EXPECT_EQ(driverChanger.scsiExecCDB(all), RC_CMD_OK);
    EXPECT_EQ(passedThrough(0x07), 1u);

    // Address 0x402 is slot 2, and the count of 5 is passed on as it is. This also shows that the
    // fault above was used up.
    ChangerCmdInitializeElementStatusWithRange range(0x402, 5, 0x37);
    ASSERT_EQ(driverChanger.scsiExecCDB(range), RC_CMD_OK);
    // Inputs of earlier calls stay in the list, so the latest one is taken from the back.
    record = recordOf<win::CHANGER_INITIALIZE_ELEMENT_STATUS>(
        inputsOf(IOCTL_CHANGER_INITIALIZE_ELEMENT_STATUS).back());
    EXPECT_EQ(record.ElementList.Element.ElementType, win::ChangerSlot);
    EXPECT_EQ(record.ElementList.Element.ElementAddress, 2u);
    EXPECT_EQ(record.ElementList.NumberOfElements, 5u);
    failOnce(IOCTL_CHANGER_INITIALIZE_ELEMENT_STATUS);
    EXPECT_EQ(driverChanger.scsiExecCDB(range), RC_CMD_ERROR);
    EXPECT_EQ(passedThrough(0x37), 0u);
}

TEST_F(DriverChangerTwins, CartridgeLocationsComeFromTheDriversRecords) {
    changerInterface().setFirstNumbers(0, 1000, 20, 10);
    // The simulator holds the source as its own address 0x100, drive 0. The descriptor must show
    // it in the driver's numbering, 10 + 0 = 10.
    changerUnit->element(0x401)->sourceValid = true;
    changerUnit->element(0x401)->source = 0x100;
    changerUnit->element(0x402)->invert = true;  // inverted, its source not valid
    ChangerCmdReadCartridgeLocation locations(1000, 10);
    // Ten locations are requested but the reply ends inside the seventh record. Only whole records
    // count, so the command reports six.
    changerInterface().limitCartridgeLocationBytes(456 + 40);  // six records and a piece
    ASSERT_EQ(driverChanger.scsiExecCDB(locations), RC_CMD_OK);
    auto sent = inputsOf(win::IOCTL_READ_CARTRIDGE_LOCATION);
    ASSERT_EQ(sent.size(), 1u);
    // Two little-endian 16-bit values: start 0 and count 10. The start is the slot index, 1000 -
    // 1000, not the SCSI address.
    EXPECT_EQ(sent[0], (std::vector<std::uint8_t>{0, 0, 10, 0}));
    ASSERT_EQ(locations.getNumberOfCartridgeLocations(), 6);
    StorageWithDVCIDElemStatusDescriptor* second = locations.getLocationElement(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getElementAddress(), 1001);
    EXPECT_TRUE(second->isFull());
    EXPECT_TRUE(second->isAccess());
    EXPECT_TRUE(second->isSrcValid());
    EXPECT_EQ(second->getSrcStorageElemAddress(), 10);
    EXPECT_EQ(second->getPrimVolumeTag().substr(0, 10), "DATA02L8  ");
    EXPECT_FALSE(second->isInvert());
    // This slot is the reverse of the one before: inverted with no valid source, where the other
    // had a valid source and was not inverted. Mixing up the two flags would fail one of them.
    EXPECT_FALSE(locations.getLocationElement(2)->isFull());
    EXPECT_TRUE(locations.getLocationElement(2)->isInvert());
    EXPECT_FALSE(locations.getLocationElement(2)->isSrcValid());
    // Valid indexes are 0 to 5; one past the last whole record gives null instead of a descriptor
    // built from the cut piece.
    EXPECT_EQ(locations.getLocationElement(6), nullptr);
    EXPECT_EQ(passedThrough(0xB8), 0u);

    // Called directly, because a transformation without driver data has to report an error even
    // when the wrapped command does have a location list.
    ZEKChangerCmdReadCartridgeLocation twin(&locations);
    EXPECT_EQ(twin.doTransformation(nullptr), RC_CMD_ERROR);

    failOnce(win::IOCTL_READ_CARTRIDGE_LOCATION);
    ChangerCmdReadCartridgeLocation refused(1000, 10);
    EXPECT_EQ(driverChanger.scsiExecCDB(refused), RC_CMD_ERROR);
}

// The twin takes any generic command, as every twin does; one that has no location list leaves
// it nothing to fill, so it sends nothing to the driver and leaves the command to pass-through.
TEST_F(DriverChangerTwins, CartridgeLocationTwinOfAnotherCommandLeavesItToPassThrough) {
    ChangerCmdReadElementStatus other(ELEM_TYPE_STORAGE, 1000, 10, 1, 1, 776);
    ZEKChangerCmdReadCartridgeLocation twin(&other);
    EXPECT_EQ(twin.doOperation(handle()), RC_CMD_NOT_SUPPORTED);
    // A real buffer is passed this time, so the error comes from the kind of command wrapped, not
    // from missing data.
    EXPECT_EQ(twin.doTransformation(other.getIoData()), RC_CMD_ERROR);
    EXPECT_TRUE(inputsOf(win::IOCTL_READ_CARTRIDGE_LOCATION).empty());
}

}  // namespace
