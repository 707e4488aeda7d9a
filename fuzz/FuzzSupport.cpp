/*
 * Runs a fuzz scenario against a simulated machine whose replies come from a Session, a stream of
 * pieces that each carry a two-byte length. In replay the pieces are cut from the fuzz input; in
 * recording the simulated models give the answers, and the session stores them in the same form as
 * seed files. Both modes must ask for pieces in the same order, or a seed would not replay as it
 * was recorded. initialize() prepares the process once, and runOne() then resets the shared
 * machine and device list for each input.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <streambuf>

#include "core/Logger.h"
#include "scan/DeviceController.h"
#include "sim/Machine.h"
#include "sim/Models.h"

namespace zekfuzz {

namespace {

// Formats nothing away: the library's log text is built in full, then dropped.
class NullBuffer : public std::streambuf {
  protected:
    // Returning the end-of-file value would put the stream into a failed state, after which
    // formatting is skipped; not_eof() prevents that.
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// Stands in front of a simulated unit and lets the session decide what reads return. It holds the
// session by reference, so it must not be given a command once that session is gone.
class AnsweringUnit : public sim::ScsiUnit {
  public:
    AnsweringUnit(Session& session, std::shared_ptr<sim::ScsiUnit> model)
        : session_(session), model_(std::move(model)) {}
    std::vector<std::uint8_t> inquiryData() const override { return model_->inquiryData(); }

  protected:
    sim::ScsiReply handle(const sim::ScsiRequest& request) override {
        if (session_.recording()) return recordModel(request);
        // Takes nothing from the input, just as recordModel() records nothing for such commands;
        // this keeps the two modes in step.
        if (request.direction != sim::Direction::In) return sim::good();
        Bytes answer = session_.answer({});
        // An empty piece stands for a failed read, so input that has run out makes further reads
        // fail.
        if (answer.empty()) return sim::invalidFieldInCdb();
        return sim::dataIn(request, answer);
    }

  private:
    sim::ScsiReply recordModel(const sim::ScsiRequest& request) {
        sim::ScsiReply reply = model_->execute(request);
        if (request.direction != sim::Direction::In) return reply;
        Bytes given;
        // A read that fails is recorded as an empty piece and replays as an invalid-field error,
        // whatever the model's own error was. The smaller of the two sizes keeps the copy inside
        // the request's buffer.
        if (reply.status == sim::kStatusGood && request.data != nullptr)
            given.assign(request.data, request.data + std::min(reply.transferred, request.length));
        session_.answer(given);
        return reply;
    }

    Session& session_;
    std::shared_ptr<sim::ScsiUnit> model_;
};

// Clears what the previous run left in global objects, so that a result depends on its input
// alone. The debug level makes the library build its log text, which is then exercised too.
void resetMachine() {
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    deviceController.clearDeviceList();
    sim::Machine::instance().reset();
}

void recordSeeds(Scenario scenario, const std::string& folder) {
    std::filesystem::create_directories(folder);
    std::vector<Bytes> written;
    unsigned variants = 1;
    // The limit grows while the loop runs. A scenario that calls choice(3) raises it from 1 to 3
    // in the first pass, so variants 1 and 2 follow. Choices in one pass share the variant number,
    // so not every combination is recorded.
    for (unsigned variant = 0; variant < variants; ++variant) {
        resetMachine();
        Session session(variant);
        scenario(session);
        variants = std::max(variants, session.widestChoice());
        // Variants with equal recordings give one seed, so the numbers in the file names can have
        // gaps.
        if (std::find(written.begin(), written.end(), session.recorded()) != written.end())
            continue;
        written.push_back(session.recorded());
        std::ofstream seed(folder + "/seed-" + std::to_string(variant), std::ios::binary);
        seed.write(reinterpret_cast<const char*>(session.recorded().data()),
                   static_cast<std::streamsize>(session.recorded().size()));
    }
}

std::filesystem::path scratchFolder;

void removeScratchFolder() {
    std::error_code ignored;
    // The error_code form does not throw on a file system error, which matters in a handler that
    // runs at exit.
    std::filesystem::remove_all(scratchFolder, ignored);
}

}  // namespace

Bytes Session::take() {
    // A single left-over byte cannot hold a length, so it is dropped and the input counts as used
    // up.
    if (size_ < 2) {
        size_ = 0;
        return {};
    }
    // The input 00 03 41 42 43 gives three bytes and uses up five. If the length says 10 but only
    // 4 bytes remain, the piece has 4, so no read passes the end.
    std::size_t length = std::min<std::size_t>((data_[0] << 8) | data_[1], size_ - 2);
    Bytes piece(data_ + 2, data_ + 2 + length);
    data_ += 2 + length;
    size_ -= 2 + length;
    return piece;
}

Bytes Session::answer(const Bytes& model) {
    if (!recording_) return take();
    // Two bytes can express at most 65535. The caller gets the shortened data too, so it sees
    // while recording what a replay will give it.
    std::size_t length = std::min<std::size_t>(model.size(), 0xFFFF);
    record_.push_back(static_cast<std::uint8_t>(length >> 8));
    record_.push_back(static_cast<std::uint8_t>(length));
    record_.insert(record_.end(), model.begin(), model.begin() + length);
    return Bytes(model.begin(), model.begin() + length);
}

std::string Session::text(const std::string& model) {
    Bytes bytes = answer(Bytes(model.begin(), model.end()));
    return std::string(bytes.begin(), bytes.end());
}

// The count must not be 0, and since one byte carries the choice, alternatives beyond the first
// 256 cannot be reached. With a count of 3, variant 4 records 1; in replay a byte of 7 also gives
// 1, and a missing one gives 0.
unsigned Session::choice(unsigned count) {
    widest_ = std::max(widest_, count);
    Bytes picked = answer({static_cast<std::uint8_t>(variant_ % count)});
    return picked.empty() ? 0 : picked[0] % count;
}

std::shared_ptr<sim::ScsiUnit> Session::unit(std::shared_ptr<sim::ScsiUnit> model) {
    return std::make_shared<AnsweringUnit>(*this, std::move(model));
}

bool Session::openOnUnit(ScsiTarget& target, std::shared_ptr<sim::ScsiUnit> model) {
    sim::Machine::instance().addPort(0).addUnit(0, 1, 0, unit(std::move(model)));
    return target.openDeviceNoInq(0, 1, 0, 0, nullptr, 1) == RC_CMD_OK;
}

void Session::answerControls(const std::shared_ptr<sim::DriverDevice>& device,
                             const std::vector<std::uint32_t>& codes,
                             const std::function<void(sim::DriverDevice&)>& configure) {
    std::shared_ptr<sim::DriverDevice> twin;
    // While recording, a second device of the same kind gives the genuine answers. The handlers
    // below are installed on the first device, so asking that one would lead back into them.
    if (recording_)
        twin = std::make_shared<sim::DriverDevice>(device->kind(), device->address(),
                                                   device->version());
    if (configure) {
        configure(*device);
        if (twin) configure(*twin);
    }
    for (std::uint32_t code : codes) {
        // The handler keeps the twin alive but holds the session only by plain pointer, so the
        // device must not be used after the session ends.
        device->on(code, [this, twin](sim::IoctlCall& call, sim::UnitSlot&) {
            if (twin) {
                bool answered = twin->deviceIoControl(call);
                // A call that fails, or succeeds without returning data, is recorded as an empty
                // piece, and replay turns that into a failure.
                Bytes given;
                if (answered && call.out != nullptr)
                    given.assign(call.out, call.out + std::min(call.returned, call.outSize));
                answer(given);
                return answered;
            }
            Bytes given = answer({});
            if (given.empty()) {
                call.error = ERROR_INVALID_FUNCTION;
                return false;
            }
            // Limited to the caller's buffer: a 100-byte piece for a 36-byte buffer returns 36.
            call.returned = std::min<std::uint32_t>(call.outSize, given.size());
            if (call.out != nullptr) std::memcpy(call.out, given.data(), call.returned);
            return true;
        });
    }
}

std::shared_ptr<sim::TapeDrive> loadedTapeDrive(sim::TapeCartridge cartridge) {
    auto drive = std::make_shared<sim::TapeDrive>(
        sim::ltoDrive(8, sim::LtoForm::FullHeight, sim::Transport::Sas, "ZK8F000202"));
    drive->insertCartridge(std::move(cartridge));
    sim::ScsiRequest testUnitReady;
    testUnitReady.cdb.assign(6, 0);
    // The first command after a cartridge change normally reports a unit attention. This TEST UNIT
    // READY, an all-zero CDB, takes that report so the scenario does not meet it; its reply is
    // ignored.
    drive->execute(testUnitReady);
    return drive;
}

std::string exampleFile(const std::string& name, std::size_t limit) {
    std::ifstream file(std::string(ZEK_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    std::string text(limit, '\0');
    file.read(&text[0], static_cast<std::streamsize>(limit));
    // Cuts the text to what was really read; a file that cannot be opened gives an empty string.
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

void writeFile(const std::string& name, const std::string& contents) {
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file << contents;
}

void initialize(Scenario scenario) {
    setenv("TZ", "UTC", 1);
    tzset();
    // Static because std::cout keeps using the buffer after this function returns.
    static NullBuffer discard;
    std::cout.rdbuf(&discard);
    const char* seeds = std::getenv("ZEK_FUZZ_RECORD");
    // Made absolute before the chdir() below, since a relative path would afterwards point into
    // the scratch folder.
    std::string seedFolder = seeds != nullptr ? std::filesystem::absolute(seeds).string() : "";
    // An array and not a pointer to a literal, because mkdtemp() writes the final name over the X
    // characters.
    char folder[] = "/tmp/zek-fuzz-XXXXXX";
    if (mkdtemp(folder) != nullptr && chdir(folder) == 0) {
        scratchFolder = folder;
        std::atexit(removeScratchFolder);
    }
    if (seeds != nullptr) {
        recordSeeds(scenario, seedFolder);
        // Recording ends the process here, before any fuzzing; std::exit() still runs the handler
        // that removes the scratch folder.
        std::exit(0);
    }
}

void runOne(Scenario scenario, const std::uint8_t* data, std::size_t size) {
    resetMachine();
    Session session(data, size);
    scenario(session);
}

}  // namespace zekfuzz
