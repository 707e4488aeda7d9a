// A device object that answers MODE SENSE from pages the test gives and records every MODE
// SELECT, for the tape operations that read a mode page and write it back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "core/ScsiTarget.h"

namespace zektest {

using Bytes = std::vector<std::uint8_t>;
using Changes = std::vector<std::pair<std::size_t, std::uint8_t>>;

constexpr std::size_t kAnswerLength = 255;
// What the drive returns after the page: a parameter list one byte too long takes one of these.
constexpr std::uint8_t kBeyondThePage = 0xEE;

// (DBD, page, subpage) of a MODE SENSE.
using PageKey = std::tuple<bool, std::uint8_t, std::uint8_t>;

// Answers MODE SENSE with the page of its key, and records every MODE SELECT; any other command
// succeeds without data.
class ScriptedModeDevice : public ScsiTarget {
  public:
    struct Select {
        Bytes cdb;
        Bytes list;
    };

    ReturnCode scsiExecCDB(GenericScsiCommand& cmd) override {
        cmd.clearSenseData();
        cmd.clearStatusData();
        const unsigned char* cdb = cmd.getCdb();
        if (cdb[0] == 0x1A) {
            auto page = pages.find(PageKey{(cdb[1] & 0x08) != 0, cdb[2] & 0x3F, cdb[3]});
            if (page == pages.end()) return fail(cmd);
            std::copy_n(page->second.begin(),
                        std::min<std::size_t>(page->second.size(), cmd.getIoDataLength()),
                        cmd.getIoData());
        } else if (cdb[0] == 0x15) {
            selects.push_back({Bytes(cdb, cdb + cmd.getCdbLength()),
                               Bytes(cmd.getIoData(), cmd.getIoData() + cmd.getIoDataLength())});
        }
        cmd.setTargetStatus(0);
        cmd.setExecutionStatus(RC_CMD_OK);
        return RC_CMD_OK;
    }

    std::map<PageKey, Bytes> pages;
    std::vector<Select> selects;

  private:
    static ReturnCode fail(GenericScsiCommand& cmd) {
        cmd.setTargetStatus(0x02);
        cmd.setExecutionStatus(RC_CMD_ERROR);
        return RC_CMD_ERROR;
    }
};

// Mode data of `length` bytes, header included, each byte 80h plus its offset, with the listed
// bytes in place; the drive's answer goes on past it.
inline Bytes modeData(std::size_t length, const Changes& bytes) {
    Bytes data(length);
    for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<std::uint8_t>(0x80 + i);
    for (const auto& [at, value] : bytes) data[at] = value;
    data.resize(kAnswerLength, kBeyondThePage);
    return data;
}

}  // namespace zektest
