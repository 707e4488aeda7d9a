// The MODE SENSE pages behind the tape parameter query, the parameter change (which writes the
// page back with MODE SELECT) and the partition query.
#include "FuzzSupport.h"
#include "tape/CmdQueryTapePartition.h"
#include "tape/TapeMetaCmdQueryParam.h"
#include "tape/TapeMetaCmdSetParam.h"

namespace {

struct Change {
    ParamType type;
    unsigned int value;
};
const Change kChanges[] = {
    {PARAM_COMPRESSION, 1},           {PARAM_BLOCK_SIZE, 0x10000}, {PARAM_BUFFERED_MODE, 0},
    {PARAM_DATA_SAFE_MODE, 1},        {PARAM_SKIP_SYNC, 1},        {PARAM_SLEEP_MODE_TIMER, 300},
    {PARAM_ARCHIVE_MODE_UNTHREAD, 1},
};
// Taken from the table itself, so a new row in kChanges is picked without another edit.
constexpr unsigned kChangeCount = sizeof kChanges / sizeof kChanges[0];

// The getters are called only after getParameters has succeeded. The two output variables are
// reused from call to call, as their values are not needed afterwards.
void queryPartitions(ScsiTarget& target) {
    CmdQueryTapePartition query(&target, 32);
    if (query.getParameters() != RC_CMD_OK) return;
    unsigned char byte = 0;
    unsigned short count = 0;
    query.getMaxAddPartitions(byte);
    query.getNumberOfPartitions(count);
    query.getAdditionalPartitionsDefined(count);
    query.getActivePartition(byte);
    query.getPartitionUnits(byte);
    query.getPartitionType(byte);
}

void queryAndChange(zekfuzz::Session& session) {
    ScsiTarget target;
    if (!session.openOnUnit(target, zekfuzz::loadedTapeDrive())) return;
    // One choice selects both the kind of work and its row. With the seven rows above it has nine
    // values: 0 to 6 change that parameter, 7 queries all parameters and 8 queries the partitions.
    const unsigned pick = session.choice(kChangeCount + 2);
    if (pick < kChangeCount) {
        TapeMetaCmdSetParam change(&target, kChanges[pick].type, kChanges[pick].value, 32);
        change.setParameter();
    } else if (pick == kChangeCount) {
        TapeMetaCmdQueryParam query(&target, PARAM_ALL, 32);
        query.queryParameter();
        // The result of queryParameter is not checked, so the loop decodes as many entries as the
        // vector holds.
        ParameterVector& values = query.getAllParameters();
        for (unsigned i = 0; i < values.getParameterCount(); ++i)
            values.getEntry(i)->getDecodedValue();
    } else {
        queryPartitions(target);
    }
    target.closeDevice();
}

}  // namespace

ZEK_FUZZ_TARGET(queryAndChange)
