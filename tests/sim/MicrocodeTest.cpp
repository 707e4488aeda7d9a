/*
 * Tests a simulated drive's microcode download: which images it takes, where it refuses a bad one,
 * and how it behaves during and after its reboot. Helpers build an image, cut it into pieces and
 * hand them to sim::Microcode as WRITE BUFFER requests. A completed image starts a reboot timed by
 * the shared sim::Machine clock, which the tests move by hand. intercept() then shows the drive's
 * state: an empty result lets the command be answered as usual, a filled one is the reply given
 * instead. The last test takes the longer path from a ScsiTarget through a port to the unit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/Bytes.h"
#include "core/ScsiCmdWriteBuffer.h"
#include "core/ScsiTarget.h"
#include "platform/win.h"
#include "sim/Machine.h"
#include "sim/Microcode.h"
#include "sim/SpcUnit.h"

namespace {

constexpr std::uint32_t kPiece = 32768;

// The bytes run 3, 10, 17 and so on, wrapping at 256, so a body of a given size is the same on
// each run.
std::vector<std::uint8_t> body(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i * 7 + 3);
    return bytes;
}

// Offset and length go into the CDB as 24-bit big-endian numbers: offset 32768 becomes 00 80 00 in
// bytes 3 to 5. The request merely points into data, so the vector must outlive it.
sim::ScsiRequest writeBuffer(std::uint8_t mode, std::uint8_t bufferId, std::uint32_t offset,
                             std::vector<std::uint8_t>& data) {
    sim::ScsiRequest request;
    request.cdb.assign(10, 0);
    request.cdb[0] = 0x3B;
    request.cdb[1] = mode;
    request.cdb[2] = bufferId;
    zek::putBe24(request.cdb.data() + 3, offset);
    zek::putBe24(request.cdb.data() + 6, static_cast<std::uint32_t>(data.size()));
    request.direction = sim::Direction::Out;
    request.data = data.data();
    request.length = static_cast<std::uint32_t>(data.size());
    return request;
}

sim::ScsiRequest command(std::uint8_t opcode) {
    sim::ScsiRequest request;
    request.cdb.assign(6, 0);
    request.cdb[0] = opcode;
    return request;
}

struct Piece {
    std::uint32_t offset;
    std::uint32_t length;
};

// Pieces of at most 32 KiB at contiguous offsets, as a host sends an image.
std::vector<Piece> contiguousPieces(std::size_t size, std::uint32_t first = kPiece) {
    // A size of 70000 gives {0, 32768}, {32768, 32768} and {65536, 4464}; a size of 0 gives no
    // pieces. first sets the limit for the opening piece alone and must not be 0, or the offset
    // would stand still.
    std::vector<Piece> pieces;
    std::uint32_t offset = 0;
    while (offset < size) {
        std::uint32_t length =
            std::min<std::uint32_t>(offset == 0 ? first : kPiece, std::uint32_t(size - offset));
        pieces.push_back({offset, length});
        offset += length;
    }
    return pieces;
}

// Sends the pieces; returns the replies up to and including the first that is not GOOD.
std::vector<sim::ScsiReply> sendPieces(sim::Microcode& microcode,
                                       const std::vector<std::uint8_t>& image,
                                       const std::vector<Piece>& pieces, std::uint8_t mode = 0x02,
                                       std::uint8_t bufferId = 0x04) {
    std::vector<sim::ScsiReply> replies;
    for (const Piece& piece : pieces) {
        // The end is clamped to the image but the start is not, so a piece has to begin within the
        // image.
        std::vector<std::uint8_t> data(
            image.begin() + piece.offset,
            image.begin() + std::min<std::size_t>(image.size(), piece.offset + piece.length));
        sim::ScsiRequest request = writeBuffer(mode, bufferId, piece.offset, data);
        replies.push_back(microcode.writeBuffer(request));
        if (replies.back().status != sim::kStatusGood) break;
    }
    return replies;
}

class MicrocodeTest : public ::testing::Test {
  protected:
    // The product must equal the one named in the image, or the download is refused. The revision
    // is the old level that a completed reboot replaces.
    MicrocodeTest() {
        identity.product = "ZEKDRV-ULT8";
        identity.revision = "D3I0";
    }

    std::vector<sim::ScsiReply> send(const std::vector<std::uint8_t>& image,
                                     const std::vector<Piece>& pieces) {
        return sendPieces(microcode, image, pieces);
    }

    // The default body and its header fill three pieces. The level differs from the fixture's, so
    // an activation can be seen in the identity.
    std::vector<std::uint8_t> goodImage(std::size_t bodySize = 70000) {
        return sim::buildMicrocodeImage("ZEKDRV-ULT8", "E1A0", body(bodySize));
    }

    // Must stay declared before microcode, which is built on it and later changes its revision.
    sim::UnitIdentity identity;
    sim::Microcode microcode{identity};
};

// Reads fixed-format sense: the key is the low half of byte 2, asc and ascq are bytes 12 and 13,
// hence the minimum of 14 bytes. A failed ASSERT leaves this helper, not the calling test.
void expectSense(const sim::ScsiReply& reply, std::uint8_t key, std::uint8_t asc,
                 std::uint8_t ascq) {
    ASSERT_EQ(reply.status, sim::kStatusCheckCondition);
    ASSERT_GE(reply.sense.size(), 14u);
    EXPECT_EQ(reply.sense[2] & 0x0F, key);
    EXPECT_EQ(reply.sense[12], asc);
    EXPECT_EQ(reply.sense[13], ascq);
}

TEST_F(MicrocodeTest, GoodImageIsTakenAndTheDriveRebootsIntoTheNewLevel) {
    auto image = goodImage();
    // Set before sending, since the last piece starts the reboot.
    microcode.reboot().seconds = 30;
    auto replies = send(image, contiguousPieces(image.size()));
    ASSERT_EQ(replies.size(), 3u);
    for (const auto& reply : replies) EXPECT_EQ(reply.status, sim::kStatusGood);
    EXPECT_EQ(replies[2].transferred, image.size() - 2 * kPiece);
    EXPECT_EQ(microcode.acceptedImages(), 1);

    // Silent while rebooting: the port gets no answer at all.
    sim::Machine::instance().advance(29.9);
    // At 29.9 of 30 seconds neither TEST UNIT READY nor INQUIRY gets through; the reply carries a
    // port error in place of an answer from the drive.
    for (std::uint8_t opcode : {0x00, 0x12}) {
        auto silent = microcode.intercept(command(opcode));
        ASSERT_TRUE(silent);
        EXPECT_EQ(silent->portError, ERROR_IO_DEVICE);
    }
    EXPECT_EQ(identity.revision, "D3I0");

    // Completes the 30 seconds. INQUIRY is tried first to show that it does not use up the unit
    // attention, which the next TEST UNIT READY then receives.
    sim::Machine::instance().advance(0.1);
    EXPECT_FALSE(microcode.intercept(command(0x12))) << "INQUIRY is answered at once";
    EXPECT_EQ(identity.revision, "E1A0");
    auto attention = microcode.intercept(command(0x00));
    ASSERT_TRUE(attention);
    expectSense(*attention, 0x06, 0x29, 0x00);
    EXPECT_FALSE(microcode.intercept(command(0x00))) << "the unit attention is reported once";
}

// After its silence a drive may test itself, answering not ready, before it reports its reset
// (or the attention it is set to give, or none) and is ready.
TEST_F(MicrocodeTest, BackFromItsRebootTheDriveTestsItselfThenReportsItsReset) {
    const struct {
        const char* name;
        std::optional<sim::AttentionCode> attention;
    } cases[] = {
        {"reset reported", sim::AttentionCode{0x29, 0x00}},
        {"microcode change reported", sim::AttentionCode{0x3F, 0x01}},
        {"nothing reported", std::nullopt},
    };
    auto image = goodImage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy for each case, because the reboot writes E1A0 into it and the fixture's identity
        // would carry that into the next case.
        sim::UnitIdentity unit = identity;
        sim::Microcode fresh{unit};
        // 10 seconds of silence, then 20 of self-test, then the attention of this case, if it has
        // one.
        fresh.reboot() = {sim::RebootReturn::ByItself, 10, 20, c.attention};
        ASSERT_EQ(sendPieces(fresh, image, contiguousPieces(image.size())).back().status,
                  sim::kStatusGood);
        sim::Machine::instance().advance(10);
        EXPECT_FALSE(fresh.intercept(command(0x12))) << "INQUIRY is answered while it tests itself";
        EXPECT_EQ(unit.revision, "E1A0");
        // Asks at 0, 6.6 and 13.2 seconds into the self-test. The loop ends at 19.8, still
        // rebooting, and the 0.2 added below completes the 20.
        for (int i = 0; i < 3; ++i) {
            expectSense(*fresh.intercept(command(0x00)), 0x02, 0x3E, 0x00);
            sim::Machine::instance().advance(6.6);
        }
        EXPECT_TRUE(fresh.rebooting());
        sim::Machine::instance().advance(0.2);
        if (c.attention) {
            auto attention = fresh.intercept(command(0x00));
            ASSERT_TRUE(attention);
            expectSense(*attention, 0x06, c.attention->asc, c.attention->ascq);
        }
        // With the attention delivered, or none set, the command goes through and the reboot
        // counts as over.
        EXPECT_FALSE(fresh.intercept(command(0x00)));
        EXPECT_FALSE(fresh.rebooting());
    }
}

TEST_F(MicrocodeTest, ARebootPastTheClocksRangeLastsToItsEnd) {
    auto image = goodImage();
    // The end of this reboot is held at the clock's last moment, so the drive is still silent 1e12
    // seconds later.
    microcode.reboot().seconds = 1e300;
    auto replies = send(image, contiguousPieces(image.size()));
    ASSERT_FALSE(replies.empty());
    EXPECT_EQ(replies.back().status, sim::kStatusGood);
    sim::Machine::instance().advance(1e12);
    auto silent = microcode.intercept(command(0x00));
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->portError, ERROR_IO_DEVICE);
    EXPECT_TRUE(microcode.rebooting());
}

TEST_F(MicrocodeTest, HeaderSplitOverSmallPiecesAndRestartAtOffsetZero) {
    auto image = goodImage(100);
    // These 30 bytes do not complete the header, so there is nothing to judge yet and both pieces
    // are answered GOOD.
    auto partial = send(image, {{0, 10}, {10, 20}});
    ASSERT_EQ(partial.size(), 2u);
    EXPECT_EQ(partial[1].status, sim::kStatusGood);
    // A download that starts again at offset 0 drops what came before.
    auto replies = send(image, contiguousPieces(image.size(), 40));
    EXPECT_EQ(replies.back().status, sim::kStatusGood);
    EXPECT_EQ(microcode.acceptedImages(), 1);
    EXPECT_TRUE(microcode.rebooting());
}

// spoil alters a good image or its pieces before sending. rejectedPiece is the zero-based index of
// the piece that must be refused; those before it are answered GOOD.
struct RejectCase {
    const char* name;
    std::function<void(std::vector<std::uint8_t>& image, std::vector<Piece>& pieces)> spoil;
    std::uint8_t mode;
    std::uint8_t bufferId;
    std::size_t rejectedPiece;
    std::uint8_t asc, ascq;
};

TEST_F(MicrocodeTest, WrongOrDamagedImagesAreRejectedWhereTheDriveFindsTheFault) {
    // The refusals share key 5 and come in two kinds: 82/83 when the content of the image is
    // wrong, 24/00 when a piece does not fit the command or the download. Header faults show once
    // the header is complete, a damaged body at index 2, when the image is whole. A declared body
    // of 40000 fails at index 1, because that piece ends at 65536.
    const RejectCase cases[] = {
        {"wrong magic", [](auto& image, auto&) { image[0] = 'X'; }, 0x02, 0x04, 0, 0x82, 0x83},
        {"other product",
         [](auto& image, auto&) {
             image = sim::buildMicrocodeImage("ZEKDRV-ULT7", "E1A0", body(70000));
         },
         0x02, 0x04, 0, 0x82, 0x83},
        {"other product found when the header completes",
         [](auto& image, auto& pieces) {
             image = sim::buildMicrocodeImage("ZEKDRV-ULT7", "E1A0", body(70000));
             // The header is longer than 32 bytes but complete within 64, so the wrong product is
             // found at index 1 instead of 0.
             pieces = {{0, 32}, {32, 32}, {64, 100}};
         },
         0x02, 0x04, 1, 0x82, 0x83},
        {"damaged body found when the image is complete",
         [](auto& image, auto&) { image[100] ^= 0x01; }, 0x02, 0x04, 2, 0x82, 0x83},
        {"gap between pieces", [](auto&, auto& pieces) { pieces[1].offset += 512; }, 0x02, 0x04, 1,
         0x24, 0x00},
        {"piece beyond the declared end",
         [](auto& image, auto& pieces) {
             // The image grows along with its last piece, so there are 16 real bytes to send past
             // the declared end.
             image.resize(image.size() + 16, 0);
             pieces.back().length += 16;
         },
         0x02, 0x04, 2, 0x24, 0x00},
        {"one piece longer than the whole declared image",
         [](auto& image, auto& pieces) {
             image.resize(image.size() + 16, 0);
             // Header and surplus arrive together, so the declared length must be checked against
             // the very piece that brings it.
             pieces = {{0, std::uint32_t(image.size())}};
         },
         0x02, 0x04, 0, 0x24, 0x00},
        {"header of another version", [](auto& image, auto&) { zek::putBe16(image.data() + 8, 2); },
         0x02, 0x04, 0, 0x82, 0x83},
        {"header of another length",
         [](auto& image, auto&) { zek::putBe16(image.data() + 10, 48); }, 0x02, 0x04, 0, 0x82,
         0x83},
        {"body longer than the drive's buffer holds",
         [](auto& image, auto&) {
             // Bytes 12 to 15 declare the body's length. A body equal to the capacity is already
             // too long, and it is refused at the first piece, before that much data arrives.
             zek::putBe32(image.data() + 12, std::uint32_t(sim::kMicrocodeCapacity));
         },
         0x02, 0x04, 0, 0x82, 0x83},
        {"body shorter than the pieces sent",
         [](auto& image, auto&) { zek::putBe32(image.data() + 12, 40000); }, 0x02, 0x04, 1, 0x24,
         0x00},
        {"wrong buffer id", [](auto&, auto&) {}, 0x02, 0x05, 0, 0x24, 0x00},
        {"wrong mode", [](auto&, auto&) {}, 0x05, 0x04, 0, 0x24, 0x00},
    };
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The download state is new for each case while the identity is shared: a refused image
        // must leave the revision alone, as checked at the end.
        sim::Microcode fresh{identity};
        auto image = goodImage();
        auto pieces = contiguousPieces(image.size());
        // Runs after the pieces are cut, so a changed image keeps its old cut unless the case
        // alters the pieces too.
        c.spoil(image, pieces);
        auto replies = sendPieces(fresh, image, pieces, c.mode, c.bufferId);
        // Sending stops at the first refusal, so a rejected index of 1 means 2 replies.
        ASSERT_EQ(replies.size(), c.rejectedPiece + 1);
        expectSense(replies.back(), 0x05, c.asc, c.ascq);
        EXPECT_FALSE(fresh.rebooting());
        EXPECT_EQ(fresh.acceptedImages(), 0);
        EXPECT_FALSE(fresh.intercept(command(0x00)));
        EXPECT_EQ(identity.revision, "D3I0");
    }
}

// Every piece fits the header, but the image is never whole: the drive goes on at its level
// and answers as before, also long after; a whole image sent next is taken.
TEST_F(MicrocodeTest, ImageThatEndsBeforeItsDeclaredLengthIsNeverActivated) {
    const auto image = goodImage();
    const struct {
        const char* name;
        std::size_t size;  // bytes of the image sent
    } cases[] = {
        {"body cut short", 50000},
        {"one byte short", image.size() - 1},
        {"header alone", sim::kMicrocodeHeaderSize},
        {"header cut short", 30},
        {"five bytes", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::UnitIdentity unit = identity;
        sim::Microcode fresh{unit};
        std::vector<std::uint8_t> part(image.begin(), image.begin() + c.size);
        auto replies = sendPieces(fresh, part, contiguousPieces(part.size()));
        for (const auto& reply : replies) EXPECT_EQ(reply.status, sim::kStatusGood);
        // An hour passes to show that waiting does not activate an incomplete image.
        sim::Machine::instance().advance(3600);
        EXPECT_FALSE(fresh.rebooting());
        EXPECT_EQ(fresh.acceptedImages(), 0);
        for (std::uint8_t opcode : {0x00, 0x12}) EXPECT_FALSE(fresh.intercept(command(opcode)));
        EXPECT_EQ(unit.revision, "D3I0");

        // Begins at offset 0 and so replaces the partial download instead of continuing it.
        ASSERT_EQ(sendPieces(fresh, image, contiguousPieces(image.size())).back().status,
                  sim::kStatusGood);
        EXPECT_EQ(fresh.acceptedImages(), 1);
    }
}

TEST_F(MicrocodeTest, AfterARejectionTheNextPieceDoesNotContinueTheOldDownload) {
    auto image = goodImage();
    image[0] = 'X';
    auto rejected = send(image, contiguousPieces(image.size()));
    ASSERT_EQ(rejected.size(), 1u);
    auto good = goodImage();
    // Offset 32768 would have continued the old download. The refusal ended that one, so a piece
    // that does not start at 0 is answered with 24/00.
    auto replies = send(good, {{kPiece, kPiece}});
    expectSense(replies.back(), 0x05, 0x24, 0x00);
}

TEST_F(MicrocodeTest, DriveLostByItsPortIsFoundByARescanAfterItsReboot) {
    // In this mode the port loses the drive, so the error is ERROR_DEVICE_NOT_CONNECTED and not
    // the ERROR_IO_DEVICE of a silent drive.
    microcode.reboot() = {sim::RebootReturn::AfterRescan, 20};
    auto image = goodImage();
    send(image, contiguousPieces(image.size()));
    auto lost = microcode.intercept(command(0x00));
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->portError, ERROR_DEVICE_NOT_CONNECTED);

    microcode.busRescanned();  // too early: the drive still reboots
    // The early rescan is not remembered: even with the 20 seconds long past, the drive stays lost
    // until another rescan.
    sim::Machine::instance().advance(60);
    lost = microcode.intercept(command(0x12));
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->portError, ERROR_DEVICE_NOT_CONNECTED);

    microcode.busRescanned();
    EXPECT_FALSE(microcode.intercept(command(0x12)));
    EXPECT_EQ(identity.revision, "E1A0");
}

TEST_F(MicrocodeTest, DriveThatNeverComesBackOrIsNeverReady) {
    auto image = goodImage();
    // Neither an hour nor a rescan brings this drive back, and it goes on giving the error of a
    // silent drive.
    microcode.reboot() = {sim::RebootReturn::Never, 10};
    send(image, contiguousPieces(image.size()));
    sim::Machine::instance().advance(3600);
    microcode.busRescanned();
    auto silent = microcode.intercept(command(0x12));
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->portError, ERROR_IO_DEVICE);

    // The fixture's drive is gone for good, so the second mode needs a Microcode and an identity
    // of its own.
    sim::UnitIdentity other = identity;
    sim::Microcode neverReady{other};
    neverReady.reboot() = {sim::RebootReturn::NeverReady, 10};
    ASSERT_EQ(sendPieces(neverReady, image, contiguousPieces(image.size())).back().status,
              sim::kStatusGood);
    sim::Machine::instance().advance(10);
    EXPECT_FALSE(neverReady.intercept(command(0x12)));
    EXPECT_EQ(other.revision, "E1A0");
    // The reset is reported once. After it the drive repeats 02/04/01 instead of becoming ready,
    // although INQUIRY is answered and the new level is in place.
    expectSense(*neverReady.intercept(command(0x00)), 0x06, 0x29, 0x00);
    for (int i = 0; i < 3; ++i) expectSense(*neverReady.intercept(command(0x00)), 0x02, 0x04, 0x01);
}

}  // namespace

namespace {

TEST(MicrocodeOnAPort, WriteBufferReachesTheDownloadAndTheRebootingUnitAnswersNothing) {
    auto& machine = sim::Machine::instance();
    auto unit = std::make_shared<sim::SpcUnit>();
    unit->identity().product = "ZEKDRV-ULT8";
    unit->microcode().reboot().seconds = 20;
    // The bus, target and lun given to the ScsiTarget below must match this slot, or the commands
    // would not reach the unit.
    machine.addPort(0).addUnit(0, 3, 0, unit);
    std::uint32_t error = 0;
    void* handle = machine.open("\\\\.\\scsi0:", error);
    ASSERT_NE(handle, nullptr);

    ScsiTarget target;
    target.setDeviceHandle(handle);
    target.setBusNumber(0);
    target.setTargetId(3);
    target.setLun(0);
    std::vector<std::uint8_t> image = sim::buildMicrocodeImage("ZEKDRV-ULT8", "E1A0", body(100));
    // The small image fits in one command at offset 0, which therefore completes the download and
    // starts the reboot by itself.
    ScsiCmdWriteBuffer download(0x02, 0x04, 0, static_cast<std::uint32_t>(image.size()));
    std::copy(image.begin(), image.end(), download.getIoData());
    ASSERT_EQ(target.scsiExecCDB(download), RC_CMD_OK);
    EXPECT_TRUE(unit->microcode().rebooting());

    GenericScsiCommand tur(CDB_LENGTH_6);
    EXPECT_EQ(target.scsiExecCDB(tur), RC_CMD_ERROR);
    EXPECT_EQ(tur.getAdditionalFailureCode(), ERROR_IO_DEVICE);
    // A port error means that no drive answered, so there is no sense data and the failure code
    // alone tells what happened.
    EXPECT_FALSE(tur.isSenseDataValid());

    machine.advance(20);
    // The reboot is over, but the first command gets the reset attention and counts as an error.
    // Sending the same command object again succeeds.
    EXPECT_EQ(target.scsiExecCDB(tur), RC_CMD_ERROR);
    EXPECT_EQ(tur.getSenseKey(), 0x06);
    EXPECT_EQ(target.scsiExecCDB(tur), RC_CMD_OK);
    EXPECT_EQ(unit->identity().revision, "E1A0");
    target.closeDevice();
}

}  // namespace
