// The rest of the tape command set on the simulated drive: block limits, mode settings,
// logical block protection, reservations, attributes, densities, security protocols, time
// stamp, display, diagnostics, capacity, partitions, erase and verify.
#include <gtest/gtest.h>

#include <functional>

#include "TapeDriveFixture.h"
#include "core/ScsiCmdModeSelect6.h"
#include "core/ScsiCmdModeSense6.h"
#include "tape/TapeCmdDisplayMessage.h"
#include "tape/TapeCmdErase.h"
#include "tape/TapeCmdFormat.h"
#include "tape/TapeCmdLocate.h"
#include "tape/TapeCmdLocate16.h"
#include "tape/TapeCmdLogSelect.h"
#include "tape/TapeCmdModeSelect6.h"
#include "tape/TapeCmdPersistentReserveIn.h"
#include "tape/TapeCmdPersistentReserveOut.h"
#include "tape/TapeCmdQueryLogicalBlockProtection.h"
#include "tape/TapeCmdRead6.h"
#include "tape/TapeCmdReadAttribute.h"
#include "tape/TapeCmdReadBlockLimits.h"
#include "tape/TapeCmdReadPosition.h"
#include "tape/TapeCmdReleaseUnit6.h"
#include "tape/TapeCmdReportDensitySupport.h"
#include "tape/TapeCmdReportDynamicRuntimeInformation.h"
#include "tape/TapeCmdReportTimeStamp.h"
#include "tape/TapeCmdReserveUnit6.h"
#include "tape/TapeCmdSecurityProtocolIn.h"
#include "tape/TapeCmdSecurityProtocolOut.h"
#include "tape/TapeCmdSetCapacity.h"
#include "tape/TapeCmdVendorDiagnostics.h"
#include "tape/TapeCmdVerify.h"
#include "tape/TapeCmdWrite6.h"
#include "tape/TapeCmdWriteAttribute.h"

namespace {

using zektest::TapeDriveTest;
using Bytes = std::vector<unsigned char>;
using sim::TapeObject;

using TapeDriveCommands = TapeDriveTest;

// Sends the tape command classes one by one through the target to the simulated drive. A test
// fills a command, runs it, and then checks the parsed answer, the sense data or the drive's own
// state, so both directions of the encoding are covered. The helpers supply a command's data
// buffer as bytes, a small recorded cartridge and the key fields of a persistent reservation. Many
// tests reuse one command object for several runs, and tests of tape contents load a cartridge
// before anything else.
Bytes ioData(const ScsiCommand& cmd) {
    return Bytes(cmd.getIoData(), cmd.getIoData() + cmd.getIoDataLength());
}

// Block 0 holds forty bytes of 1 and block 1 forty bytes of 2, so the end of data is at position
// 2.
sim::TapeCartridge twoRecords() {
    sim::TapeCartridge cartridge;
    cartridge.partitions[0].objects = {TapeObject::block(Bytes(40, 1)),
                                       TapeObject::block(Bytes(40, 2))};
    return cartridge;
}

TEST_F(TapeDriveCommands, ReadBlockLimitsWithoutCartridge) {
    TapeCmdReadBlockLimits limits;
    // The limits belong to the drive, not to the medium, so an empty drive still answers.
    ASSERT_EQ(run(limits), RC_CMD_OK);
    EXPECT_EQ(limits.getMaxBlockLength(), sim::TapeDrive::kMaxBlockLength);
    EXPECT_EQ(limits.getMinBlockLength(), 1u);
}

TEST_F(TapeDriveCommands, ModeSelectSetsBlockLengthAndBufferedMode) {
    auto& cartridge = insertLoaded();
    // The reference leads into the cartridge held by the drive, so the change takes effect after
    // loading. MODE SELECT must still work, because it writes nothing to the tape.
    cartridge.writeProtected = true;
    TapeCmdModeSelect6 select(0, 1024);
    ASSERT_EQ(run(select), RC_CMD_OK);
    EXPECT_EQ(drive->blockLength(), 1024u);
    EXPECT_EQ(drive->bufferedMode(), 0);

    // The first argument false keeps the block descriptor in the answer; the partition test passes
    // true and finds its page at byte 4.
    ScsiCmdModeSense6 sense(false, 0, 0x0F, 255);
    ASSERT_EQ(run(sense), RC_CMD_OK);
    const unsigned char* data = sense.getIoData();
    EXPECT_EQ(data[2], 0x80);  // write protected, unbuffered
    EXPECT_EQ(data[3], 8);
    // The descriptor occupies bytes 4 to 11: the density code comes first and the block length is
    // in its last three bytes.
    EXPECT_EQ(data[4], cartridge.densityCode);
    EXPECT_EQ(zek::getBe24(data + 9), 1024u);
    EXPECT_EQ(data[12], 0x0F);  // the page follows the block descriptor

    select.setBufferedMode(1);
    // Block length 0 selects variable-length blocks.
    select.setBlockLength(0);
    ASSERT_EQ(run(select), RC_CMD_OK);
    EXPECT_EQ(drive->blockLength(), 0u);
    EXPECT_EQ(drive->bufferedMode(), 1);
}

TEST_F(TapeDriveCommands, ModeSelectOfAnUnknownPageChangesNothing) {
    insertLoaded();
    // 4 header bytes, 8 descriptor bytes and a 4-byte page.
    ScsiCmdModeSelect6 select(12 + 4);
    unsigned char* data = select.getIoData();
    data[3] = 8;
    // This descriptor is valid by itself. The length staying 0 below shows that the drive does not
    // apply part of a list it refuses.
    zek::putBe24(data + 9, 512);
    data[12] = 0x25;  // no such page
    data[13] = 2;
    EXPECT_EQ(run(select), RC_CMD_ERROR);
    // ASC 26 is an invalid field in the parameter list, while 24 blames the CDB.
    EXPECT_EQ(senseText(select), "5/26/00");
    EXPECT_EQ(drive->blockLength(), 0u);
}

TEST_F(TapeDriveCommands, LogicalBlockProtectionQueryReadsTheDrivesPage) {
    TapeCmdQueryLogicalBlockProtection query;
    ASSERT_EQ(run(query), RC_CMD_OK) << senseText(query);
    EXPECT_EQ(query.getLbpCapable(), 0x1C);
    EXPECT_EQ(query.getLbpMethod(), 0);
    EXPECT_FALSE(query.getLbpWrite());

    Bytes page(32, 0);
    page[0] = 0x4A;
    page[1] = 0xF0;
    // 0x1C is 28, the bytes that follow the 4-byte subpage header, which makes the 32 allocated
    // above.
    page[3] = 0x1C;
    page[4] = 0x01;
    page[5] = 0x04;
    // 0xE0 sets the write, read and recover bits together (0x80, 0x40 and 0x20).
    page[6] = 0xE0;
    drive->setDataProtectionPage(page);
    ASSERT_EQ(run(query), RC_CMD_OK);
    EXPECT_EQ(query.getLbpMethod(), 1);
    EXPECT_EQ(query.getLbpInfoLength(), 4);
    EXPECT_TRUE(query.getLbpWrite());
    EXPECT_TRUE(query.getLbpRead());
    EXPECT_TRUE(query.getLbpRBDP());
}

TEST_F(TapeDriveCommands, ReadPositionFieldsBeyondTheShortFormReadZero) {
    insertLoaded(twoRecords());
    // Position 2 is the end of data, which also makes the beginning-of-partition flag false below.
    TapeCmdLocate locate(false, 2);
    ASSERT_EQ(run(locate), RC_CMD_OK);
    TapeCmdReadPosition position;
    // The buffer is longer than the drive's 20-byte answer. Without clearing, the getters would
    // return 0xEE bytes from the part that was not transferred.
    std::memset(position.getIoData(), 0xEE,
                position.getIoDataLength());  // left over from elsewhere
    ASSERT_EQ(run(position), RC_CMD_OK);
    EXPECT_EQ(target.GetTransferredDataLength(), 20u);
    EXPECT_EQ(position.getFirstBlockPosition(), 2u);
    EXPECT_EQ(position.getNumberOfBlocksInBuffer(), 0u);
    EXPECT_EQ(position.getNumberOfBytesInBuffer(), 0u);
    EXPECT_EQ(position.getNextBlockPosition(), 0u);
    EXPECT_FALSE(position.posBOP());
}

// PERSISTENT RESERVE OUT parameter data: reservation key and service action key.
void keys(TapeCmdPersistentReserveOut& out, std::uint64_t key, std::uint64_t serviceActionKey) {
    // Both keys are big-endian, in bytes 0 to 7 and 8 to 15 of the 24-byte list.
    zek::putBe64(out.getIoData(), key);
    zek::putBe64(out.getIoData() + 8, serviceActionKey);
}

TEST_F(TapeDriveCommands, PersistentReservationRegisterReserveReadClear) {
    constexpr std::uint64_t kKey = 0x0123456789ABCDEFull;
    TapeCmdPersistentReserveOut registration(PR_OUT_REGISTER, PR_TYPE_NONE, 24);
    // An initiator that is not registered yet passes 0 as its reservation key and the new key as
    // the service action key. Later actions pass the registered key first.
    keys(registration, 0, kKey);
    ASSERT_EQ(run(registration), RC_CMD_OK);

    TapeCmdPersistentReserveIn readKeys(PR_IN_READ_KEYS, 64);
    ASSERT_EQ(run(readKeys), RC_CMD_OK);
    EXPECT_EQ(readKeys.getReservationsKeys(), std::vector<unsigned long long>{kKey});

    TapeCmdPersistentReserveOut reserve(PR_OUT_RESERVE, PR_TYPE_EXCLUSIVE_ACCESS, 24);
    keys(reserve, kKey + 1, 0);
    EXPECT_EQ(run(reserve), RC_CMD_ERROR);
    // 0x18 is RESERVATION CONFLICT, a status of its own without a check condition, so the test
    // reads the status and not the sense.
    EXPECT_EQ(reserve.getTargetStatus(), 0x18);  // not our key
    keys(reserve, kKey, 0);
    ASSERT_EQ(run(reserve), RC_CMD_OK);
    TapeCmdPersistentReserveIn readReservation(PR_IN_READ_RESERVATION, 64);
    ASSERT_EQ(run(readReservation), RC_CMD_OK);
    // One reservation descriptor of 16 bytes follows the 8-byte header, with the key at its start.
    EXPECT_EQ(zek::getBe32(readReservation.getIoData() + 4), 16u);
    EXPECT_EQ(zek::getBe64(readReservation.getIoData() + 8), kKey);
    // Byte 21 holds the scope in its upper half and the type in its lower half; with scope 0 it
    // equals the type.
    EXPECT_EQ(readReservation.getIoData()[21], PR_TYPE_EXCLUSIVE_ACCESS);
    // The answer does contain a key, but the getter lists keys for READ KEYS data and returns none
    // for this service action.
    EXPECT_TRUE(readReservation.getReservationsKeys().empty());

    // CLEAR drops the reservation together with the registered keys, so both are checked.
    TapeCmdPersistentReserveOut clear(PR_OUT_CLEAR, PR_TYPE_NONE, 24);
    keys(clear, kKey, 0);
    ASSERT_EQ(run(clear), RC_CMD_OK);
    ASSERT_EQ(run(readKeys), RC_CMD_OK);
    EXPECT_TRUE(readKeys.getReservationsKeys().empty());
    EXPECT_FALSE(drive->persistentReservationType().has_value());

    // The drive expects 24 bytes of parameters, and 16 gives a parameter list length error.
    clear.setAllocationLength(16);
    EXPECT_EQ(run(clear), RC_CMD_ERROR);
    EXPECT_EQ(senseText(clear), "5/1A/00");
}

TEST_F(TapeDriveCommands, ReserveAndReleaseUnit) {
    TapeCmdReserveUnit6 reserve;
    ASSERT_EQ(run(reserve), RC_CMD_OK);
    EXPECT_TRUE(drive->isReserved());
    TapeCmdReleaseUnit6 release;
    ASSERT_EQ(run(release), RC_CMD_OK);
    EXPECT_FALSE(drive->isReserved());
}

TEST_F(TapeDriveCommands, AttributesWrittenAreReadBack) {
    sim::TapeCartridge cartridge;
    // An identifier maps to a format (0 binary, 1 text) and a value. These eight bytes are
    // 0x0F4240, or 1,000,000.
    cartridge.attributes[0x0000] = {0x00, {0, 0, 0, 0, 0, 0x0F, 0x42, 0x40}};
    cartridge.attributes[0x0400] = {0x01, {'Z', 'E', 'K', ' ', ' ', ' ', ' ', ' '}};
    insertLoaded(cartridge);

    // A 4-byte list length of 13, then one attribute: identifier 0x0800, format 1, length 8 and
    // eight characters. Its 5-byte header and the value make the 13.
    const Bytes host = {0,   0,   0,   13,  0x08, 0x00, 0x01, 0x00, 0x08,
                        'A', 'P', 'P', ' ', 'N',  'A',  'M',  'E'};
    TapeCmdWriteAttribute write(0, 0, static_cast<std::uint32_t>(host.size()));
    std::memcpy(write.getIoData(), host.data(), host.size());
    ASSERT_EQ(run(write), RC_CMD_OK);

    TapeCmdReadAttribute read(0, 0, 0, 0x0000, 512);
    ASSERT_EQ(run(read), RC_CMD_OK);
    // Three attributes of 5 + 8 bytes each make 39. Offsets count from the start of the buffer, so
    // they are 4, 17 and 30.
    EXPECT_EQ(read.getPageLength(), 39u);
    EXPECT_EQ(read.getAttributeOffset(0x0000), 4u);
    EXPECT_EQ(read.getAttributeOffset(0x0400), 17u);
    std::uint32_t offset = read.getAttributeOffset(0x0800);
    ASSERT_EQ(offset, 30u);
    EXPECT_EQ(read.getAttributeLength(0x0800), 13u);
    // The value starts 5 bytes into the attribute; in the host list that is byte 4 + 5 = 9.
    EXPECT_EQ(Bytes(read.getIoData() + offset + 5, read.getIoData() + offset + 13),
              Bytes(host.begin() + 9, host.end()));
    EXPECT_EQ(read.getIoData()[17 + 2], 0x81);  // the drive's own attributes are read only

    // Identifier 0x0400 is one of the drive's own. The list is well formed, 5 + 1 = 6 bytes, so
    // the refusal comes from the identifier.
    const Bytes readOnly = {0, 0, 0, 6, 0x04, 0x00, 0x01, 0x00, 0x01, 'X'};
    TapeCmdWriteAttribute refused(0, 0, static_cast<std::uint32_t>(readOnly.size()));
    std::memcpy(refused.getIoData(), readOnly.data(), readOnly.size());
    EXPECT_EQ(run(refused), RC_CMD_ERROR);
    EXPECT_EQ(senseText(refused), "5/26/00");

    const Bytes cut = {0,    0,    0,    13,   0x08,
                       0x01, 0x01, 0x00, 0x08, 'A'};  // declares more than it sends
    // The list announces 13 bytes but carries 6, hence the length error, and the attribute must
    // not be stored in part.
    TapeCmdWriteAttribute truncated(0, 0, static_cast<std::uint32_t>(cut.size()));
    std::memcpy(truncated.getIoData(), cut.data(), cut.size());
    EXPECT_EQ(run(truncated), RC_CMD_ERROR);
    EXPECT_EQ(senseText(truncated), "5/1A/00");
    EXPECT_EQ(drive->cartridge()->attributes.count(0x0801), 0u);

    // From the manufacturer on, with a partition number beside the first identifier.
    TapeCmdReadAttribute fromManufacturer(0, 0, 1, 0x0400, 512);
    ASSERT_EQ(run(fromManufacturer), RC_CMD_OK);
    EXPECT_EQ(fromManufacturer.getAttributeOffset(0x0400), 4u);
    EXPECT_EQ(fromManufacturer.getAttributeOffset(0x0800), 17u);
    // Offset 0 means not found; it cannot be mistaken for a hit, because attributes start at byte
    // 4.
    EXPECT_EQ(fromManufacturer.getAttributeOffset(0x0000), 0u);

    // The first identifier has to exist. The drive does not move on to 0x0800, although the
    // cartridge has it.
    TapeCmdReadAttribute missing(0, 0, 0, 0x0401, 512);
    EXPECT_EQ(run(missing), RC_CMD_ERROR);
    EXPECT_EQ(senseText(missing), "5/24/00");
}

TEST_F(TapeDriveCommands, DensitySupportOfDriveAndMedium) {
    // This local hides the fixture's drive for the rest of the test.
    TapeCmdReportDensitySupport drive(false, 512);
    ASSERT_EQ(run(drive), RC_CMD_OK);
    // The length counts the 2 reserved bytes after it and two descriptors of 52 bytes, 106 in
    // total.
    EXPECT_EQ(drive.getAvailableDensitySupportLength(), 2u + 2 * 52);
    // The second descriptor starts at 4 + 52 = 56, and its byte 2 carries the default bit 0x20.
    EXPECT_EQ(drive.getIoData()[4 + 52 + 2] & 0x20, 0x20);  // the newer density is the default

    // With true the command asks about the loaded medium, so an empty drive answers not ready,
    // medium not present.
    TapeCmdReportDensitySupport medium(true, 512);
    EXPECT_EQ(run(medium), RC_CMD_ERROR);
    EXPECT_EQ(senseText(medium), "2/3A/00");
    insertLoaded();
    ASSERT_EQ(run(medium), RC_CMD_OK);
    EXPECT_EQ(medium.getAvailableDensitySupportLength(), 2u + 52);

    TapeCmdReportDensitySupport shortBuffer(false, 10);
    ASSERT_EQ(run(shortBuffer), RC_CMD_OK);
    EXPECT_EQ(target.GetTransferredDataLength(), 10u);
    // The available length describes the full report even when the buffer cuts it, so a caller can
    // use it to size a second request.
    EXPECT_EQ(shortBuffer.getAvailableDensitySupportLength(), 2u + 2 * 52);
}

TEST_F(TapeDriveCommands, SecurityProtocols) {
    TapeCmdSecurityProtocolIn supported(0x00, 0x0000, 64);
    ASSERT_EQ(run(supported), RC_CMD_OK);
    // Bytes 6 and 7 give the list length, 2, and the protocols 0x00 and 0x20 follow.
    EXPECT_EQ(Bytes(supported.getIoData() + 6, supported.getIoData() + 10),
              (Bytes{0x00, 0x02, 0x00, 0x20}));
    TapeCmdSecurityProtocolIn status(0x20, 0x0020, 64);
    ASSERT_EQ(run(status), RC_CMD_OK);
    // The answer repeats the requested page code in its first two bytes.
    EXPECT_EQ(zek::getBe16(status.getIoData()), 0x0020);
    TapeCmdSecurityProtocolOut out(0x20, 0x0010, 52);
    EXPECT_EQ(run(out), RC_CMD_OK);
    // Protocol 0x40 is not in the list above.
    TapeCmdSecurityProtocolIn unknown(0x40, 0x0000, 64);
    EXPECT_EQ(run(unknown), RC_CMD_ERROR);
    EXPECT_EQ(senseText(unknown), "5/24/00");
}

TEST_F(TapeDriveCommands, TimeStampIsTheDrivesClock) {
    TapeCmdReportTimeStamp stamp(12);
    ASSERT_EQ(run(stamp), RC_CMD_OK);
    // The exact match relies on the simulated clock not advancing between the command and this
    // check.
    EXPECT_EQ(stamp.getTimeStamp(),
              static_cast<std::uint64_t>(sim::Machine::instance().nowMilliseconds()));
}

TEST_F(TapeDriveCommands, DisplayMessageShowsBothTexts) {
    TapeCmdDisplayMessage display("CLEAN", "ME NOW PLEASE", 0x20, 0);
    ASSERT_EQ(run(display), RC_CMD_OK);
    // Each half of the display holds 8 characters: the shorter text is padded with spaces and the
    // longer one cut.
    EXPECT_EQ(drive->displayedMessage1(), "CLEAN   ");
    EXPECT_EQ(drive->displayedMessage2(), "ME NOW P");
}

TEST_F(TapeDriveCommands, VendorCommandsAreAnsweredAndRecorded) {
    // Builders hide the differing constructor arguments, so one loop can treat the commands alike
    // and create each one just before it is sent.
    const std::function<std::unique_ptr<GenericScsiCommand>()> builders[] = {
        [] { return std::make_unique<TapeCmdResetDevice>(); },
        [] { return std::make_unique<TapeCmdPostA>(); },
        [] { return std::make_unique<TapeCmdPostB>(); },
        [] { return std::make_unique<TapeCmdPostC>(0x0102); },
        [] { return std::make_unique<TapeCmdPostD>(0x0304); },
        [] { return std::make_unique<TapeCmdForceDump>(); },
        [] { return std::make_unique<TapeCmdChannelCalibration>(); },
        [] { return std::make_unique<TapeCmdReadThermalSensor>(); },
        [] { return std::make_unique<TapeCmdTestEncryption>(); },
        [] { return std::make_unique<TapeCmdLogSelect>(true, 1, 0); },
        [] { return std::make_unique<TapeCmdReportDynamicRuntimeInformation>(0, 0, 0xFFFF, 64); },
    };
    for (const auto& build : builders) {
        auto cmd = build();
        // Adds the operation code to a failure message, since the loop otherwise gives no hint
        // which command failed.
        SCOPED_TRACE(testing::Message() << std::hex << cmd->getCmdCode());
        EXPECT_EQ(run(*cmd), RC_CMD_OK) << senseText(*cmd);
        const sim::PassThroughRecord& sent = sim::Machine::instance().passThroughs().back();
        EXPECT_EQ(sent.cdb, Bytes(cmd->getCdb(), cmd->getCdb() + cmd->getCdbLength()));
        // The target allows three seconds more than the command's own timeout.
        EXPECT_EQ(sent.timeOutValue, cmd->getTimeOut() + 3);
        // For other directions there are no sent bytes to compare with the buffer.
        if (cmd->getDataDirection() == DATA_DIRECTION_OUT) {
            EXPECT_EQ(sent.dataOut, ioData(*cmd));
        }
    }
}

TEST_F(TapeDriveCommands, SetCapacityOnlyAtTheBeginning) {
    insertLoaded(twoRecords());
    TapeCmdLocate locate(false, 1);
    ASSERT_EQ(run(locate), RC_CMD_OK);
    TapeCmdSetCapacity half(0x8000, false);
    EXPECT_EQ(run(half), RC_CMD_ERROR);
    // ASC 2C is a command sequence error. The records must survive the refusal.
    EXPECT_EQ(senseText(half), "5/2C/00");
    EXPECT_EQ(drive->cartridge()->partitions[0].objects.size(), 2u);

    locate.setBlockAddr(0);
    ASSERT_EQ(run(locate), RC_CMD_OK);
    ASSERT_EQ(run(half), RC_CMD_OK);
    const auto& cartridge = *drive->cartridge();
    // 0x8000 of 0xFFFF is just over half. Multiplying before dividing keeps the integer result
    // from becoming 0.
    EXPECT_EQ(cartridge.partitions[0].capacity, cartridge.nativeCapacity * 0x8000 / 0xFFFF);
    // A successful change of capacity discards the recorded data.
    EXPECT_TRUE(cartridge.partitions[0].objects.empty());
}

TEST_F(TapeDriveCommands, PartitionPageThenFormatMakesPartitions) {
    insertLoaded(twoRecords());
    // Without a block descriptor the page starts at byte 4, so byte 7 is page byte 3, the count of
    // additional partitions.
    ScsiCmdModeSense6 sense(true, 0, 0x11, 255);
    ASSERT_EQ(run(sense), RC_CMD_OK);
    unsigned char* current = sense.getIoData();
    ASSERT_EQ(current[4], 0x11);
    EXPECT_EQ(current[7], 0);  // one partition

    // The page as sensed, with a second partition: 20 MB and the rest.
    std::uint32_t pageLength = 2u + current[5];
    ScsiCmdModeSelect6 select(static_cast<unsigned char>(4 + pageLength));
    unsigned char* page = select.getIoData() + 4;
    std::memcpy(page, current + 4, pageLength);
    // One additional partition makes two in total.
    page[3] = 1;
    page[4] = 0x30;  // initiator-defined, sizes in megabytes
    // Partition sizes are 2-byte fields from page byte 8 on. 0xFFFF asks for the remaining space,
    // and a megabyte is 1,000,000 bytes here.
    zek::putBe16(page + 8, 20);
    zek::putBe16(page + 10, 0xFFFF);
    ASSERT_EQ(run(select), RC_CMD_OK) << senseText(select);
    EXPECT_EQ(drive->cartridge()->partitions.size(), 1u);  // only the format applies it

    TapeCmdFormat format(1, false);
    ASSERT_EQ(run(format), RC_CMD_OK);
    const auto& partitions = drive->cartridge()->partitions;
    ASSERT_EQ(partitions.size(), 2u);
    EXPECT_EQ(partitions[0].capacity, 20000000u);
    EXPECT_EQ(partitions[1].capacity, drive->cartridge()->nativeCapacity - 20000000u);

    // The arguments after the immediate flag are the block and then the partition.
    TapeCmdLocate16 toSecond(false, 0, 1);
    ASSERT_EQ(run(toSecond), RC_CMD_OK);
    TapeCmdWrite6 write(8, 0, false);
    ASSERT_EQ(run(write), RC_CMD_OK);
    TapeCmdReadPosition position;
    ASSERT_EQ(run(position), RC_CMD_OK);
    EXPECT_EQ(position.getIoData()[1], 1);  // partition
    EXPECT_EQ(position.getFirstBlockPosition(), 1u);
    EXPECT_EQ(partitions[1].objects.size(), 1u);
    // The format discarded the two old records, and the write went to the active partition alone.
    EXPECT_TRUE(partitions[0].objects.empty());

    ScsiCmdModeSense6 configuration(true, 0, 0x10, 255);
    ASSERT_EQ(run(configuration), RC_CMD_OK);
    EXPECT_EQ(configuration.getIoData()[7], 1);  // active partition

    // Partitions count from 0, so 2 is the first number that does not exist.
    TapeCmdLocate16 missing(false, 0, 2);
    EXPECT_EQ(run(missing), RC_CMD_ERROR);
    EXPECT_EQ(senseText(missing), "5/24/00");
}

TEST_F(TapeDriveCommands, EraseEndsTheDataAtThePosition) {
    insertLoaded(twoRecords());
    TapeCmdLocate locate(false, 1);
    ASSERT_EQ(run(locate), RC_CMD_OK);
    TapeCmdErase erase(true, false);
    ASSERT_EQ(run(erase), RC_CMD_OK);
    // The record before the position stays; the one at the position and after it is gone.
    EXPECT_EQ(drive->cartridge()->partitions[0].objects.size(), 1u);
}

TEST_F(TapeDriveCommands, VerifyChecksBlocksWithoutTransferringThem) {
    insertLoaded(twoRecords());
    // Immediate and protection bits beside the by-filemarks and to-end-of-data bits change
    // nothing here.
    TapeCmdVerify one(false, false, true, false, true, false, 40);
    ASSERT_EQ(run(one), RC_CMD_OK);
    EXPECT_EQ(drive->position(), 1u);
    TapeCmdVerify wrongLength(false, false, false, false, false, false, 30);
    EXPECT_EQ(run(wrongLength), RC_CMD_ERROR);
    // Sense key 0 with flag 0x20 reports an incorrect length: 30 bytes were asked for and the
    // block has 40.
    EXPECT_EQ(senseText(wrongLength), "0/00/00");
    EXPECT_EQ(senseFlags(wrongLength), 0x20u);
    TapeCmdVerify toEnd(false, false, false, false, false, true, 0);
    ASSERT_EQ(run(toEnd), RC_CMD_OK);
    // Two records end at position 2.
    EXPECT_EQ(drive->position(), 2u);
}

}  // namespace
