// Reads tape drive settings (one, or all of them with type 31) into a value and a list of
// parameter entries: through the maker's driver on a driver device object, else by MODE SENSE.
#pragma once

#include <cstdint>
#include <string>

#include "tape/ParameterVector.h"
#include "tape/TapeMetaCommands.h"

class TapeMetaCmdQueryParam : public TapeMetaCommands {
  public:
    TapeMetaCmdQueryParam(ScsiTarget* target, unsigned char senseLength);
    TapeMetaCmdQueryParam(ScsiTarget* target, ParamType type, unsigned char senseLength);

    void setType(ParamType newType) { type = newType; }
    std::uint32_t getValue() const { return value; }
    std::string getVolId() const { return volId; }
    // The command keeps the list; the next query empties it.
    ParameterVector& getAllParameters() { return allParameters; }

    // Empties the list, then reads the setting `type`. Without a device object: 9.
    ReturnCode queryParameter();

    // Single settings; on success they store the value (the bool ones value == 1).
    ReturnCode getBlockLength(win::ULONG& blockLength);
    ReturnCode getWriteCache(bool* writeCache);
    ReturnCode getCompression(bool* compression);

  private:
    enum class Copy { Always, OnFailure, Never };
    struct GenericRead {
        ParamType type;
        Copy copy;
        void (TapeMetaCmdQueryParam::*beforeTest)(const ScsiCommand& sense);
        void (TapeMetaCmdQueryParam::*accepted)(const ScsiCommand& sense);
    };
    static const GenericRead kGenericReads[];

    bool takesDriverRoad() const;
    ReturnCode queryThroughDriver();

    struct SingleQuery;
    static const SingleQuery kBlockLengthQuery;
    static const SingleQuery kWriteCacheQuery;
    static const SingleQuery kCompressionQuery;
    // Queries one setting and writes its result line.
    ReturnCode querySingle(const SingleQuery& query);
    void queryByModeSense();
    void read(const GenericRead& row);
    void resetStatus();

    void nothingBefore(const ScsiCommand&) {}
    void nothingAccepted(const ScsiCommand&) {}
    void blockLengthFailure(const ScsiCommand& sense);
    void archiveModeUnthreadRead(const ScsiCommand& sense);
    void compressionAccepted(const ScsiCommand& sense);
    void blockLengthAccepted(const ScsiCommand& sense);
    void writeCacheAccepted(const ScsiCommand& sense);

    ParamType type;
    std::uint32_t value = 0;
    std::string volId;
    ParameterVector allParameters;
};
