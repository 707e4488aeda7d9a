// What every fuzz target shares: the fuzzer's input cut into the answers of successive device,
// driver or file reads, a simulated unit that answers with them, and the entry points.
//
// An input is a chain of answers, each a two-byte big-endian length and that many bytes (the
// last one takes what is left). A target's scenario asks for answers in the order the library
// reads them. Run with ZEK_FUZZ_RECORD=<folder>, a target instead plays its scenario against
// the simulated machine's own units and writes the answers they gave as its seed corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ScsiTarget.h"
#include "sim/DriverDevice.h"
#include "sim/ScsiUnit.h"
#include "sim/TapeDrive.h"

namespace zekfuzz {

using Bytes = std::vector<std::uint8_t>;

class Session {
  public:
    // Answers from the fuzzer's input.
    Session(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // Answers from the models, recorded as a seed; `variant` steers the choices.
    explicit Session(unsigned variant) : recording_(true), variant_(variant) {}

    bool recording() const { return recording_; }
    const Bytes& recorded() const { return record_; }
    // The most ways a choice of this run offered.
    unsigned widestChoice() const { return widest_; }

    // The next answer: the fuzzer's next one, or when recording `model` itself.
    Bytes answer(const Bytes& model);
    // The next answer as text (a file's contents, a registry value, a name).
    std::string text(const std::string& model);
    // A number below `count` taken from the next answer's first byte (when recording, the
    // variant), so that one target runs several ways.
    unsigned choice(unsigned count);

    // A unit that answers each data-in command with the next answer (an empty one, or none
    // left, is a CHECK CONDITION of ILLEGAL REQUEST) and every other command with GOOD; when
    // recording it passes the commands to `model` and records its data. Its standard INQUIRY
    // data for the port are the model's.
    std::shared_ptr<sim::ScsiUnit> unit(std::shared_ptr<sim::ScsiUnit> model);
    // That unit at port 0, bus 0, target 1, lun 0, and `target` opened on it by address
    // without the initial inquiry; false when the open failed.
    bool openOnUnit(ScsiTarget& target, std::shared_ptr<sim::ScsiUnit> model);

    // Makes the driver device answer these control codes with the next answers (as much of
    // each as its output buffer holds; an empty one fails the call); when recording, a twin of
    // the device answers them and its output is recorded; `configure` is applied to both.
    void answerControls(const std::shared_ptr<sim::DriverDevice>& device,
                        const std::vector<std::uint32_t>& codes,
                        const std::function<void(sim::DriverDevice&)>& configure = {});

  private:
    Bytes take();

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool recording_ = false;
    unsigned variant_ = 0;
    unsigned widest_ = 1;
    Bytes record_;
};

// The model most targets talk to: a tape drive with a cartridge loaded, its unit attention
// taken.
std::shared_ptr<sim::TapeDrive> loadedTapeDrive(sim::TapeCartridge cartridge = {});

using Scenario = void (*)(Session&);

// Process set-up: log at debug level into a sink that discards what it is given, UTC, a
// scratch working folder; and when ZEK_FUZZ_RECORD names a folder, writes the seeds there and
// ends the process: one seed per way of the widest choice.
void initialize(Scenario scenario);
// One run: an empty device list and simulated machine, then the scenario on the input.
void runOne(Scenario scenario, const std::uint8_t* data, std::size_t size);

// The contents of a file of the examples folder, at most `limit` bytes of it.
std::string exampleFile(const std::string& name, std::size_t limit = 0xFFFF);
// Writes the text into a file of the working folder.
void writeFile(const std::string& name, const std::string& contents);

}  // namespace zekfuzz

#define ZEK_FUZZ_TARGET(scenario)                                                       \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                \
        zekfuzz::initialize(scenario);                                                  \
        return 0;                                                                       \
    }                                                                                   \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
        zekfuzz::runOne(scenario, data, size);                                          \
        return 0;                                                                       \
    }
