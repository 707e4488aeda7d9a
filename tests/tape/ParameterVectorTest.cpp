/*
 * Checks how a single parameter entry turns its value into text under a given output format, and
 * how a vector of such entries counts, finds, copies and clears them. The first tests build one
 * entry on the stack and read it back. The later ones mostly start from mixedList(), whose three
 * entries differ in kind, type and flag, so the expected counts and positions all follow from its
 * order. Entries go into a vector as pointers from new, and the tests never delete them.
 */
#include <gtest/gtest.h>

#include <string>

#include "CaptureStdout.h"
#include "core/Logger.h"
#include "tape/ParameterVector.h"

namespace {

struct BoolCase {
    int format;
    bool value;
    const char* text;
};

TEST(ParameterValue, BoolEntriesRenderByFormat) {
    // Formats 2 and 6 have words of their own; each other number in the table falls back to "true"
    // or "false".
    const BoolCase cases[] = {
        {2, true, "Yes"},  {2, false, "No"},    {6, true, "On"},   {6, false, "Off"},
        {0, true, "true"}, {1, false, "false"}, {3, true, "true"}, {4, false, "false"},
        {5, true, "true"}, {7, false, "false"},
    };
    for (const BoolCase& c : cases) {
        BoolParameterValue entry(c.value, "Compression", PARAM_COMPRESSION, true,
                                 static_cast<OutputFormat>(c.format));
        EXPECT_EQ(entry.getDecodedValue(), c.text) << "format " << c.format << " value " << c.value;
    }
}

struct IntegerCase {
    int format;
    win::LONG value;
    const char* text;
};

TEST(ParameterValue, IntegerEntriesRenderByFormat) {
    // Format 1 prints lower-case hex without prefix or padding, and a negative number as its
    // 32-bit pattern, so -1 gives "ffffffff". Formats 3 and 4 look the text up by value: in format
    // 3, 0 gives "100%" and 3 gives "25%". A value beyond either end, such as 5 or -1, gives an
    // empty string.
    const IntegerCase cases[] = {
        {1, 255, "ff"},      {1, 0x1000, "1000"}, {1, -1, "ffffffff"}, {2, -1, "-1"},
        {2, 65536, "65536"}, {0, 42, "42"},       {6, 7, "7"},         {3, 0, "100%"},
        {3, 3, "25%"},       {3, 4, "VALUE"},     {3, 5, ""},          {3, -1, ""},
        {4, 0, "N/A"},       {4, 4, "Accum."},    {4, 5, "Random"},    {4, 6, ""},
        {4, -3, ""},
    };
    for (const IntegerCase& c : cases) {
        IntegerParameterValue entry(c.value, "Block Size", PARAM_BLOCK_SIZE, true,
                                    static_cast<OutputFormat>(c.format));
        EXPECT_EQ(entry.getDecodedValue(), c.text) << "format " << c.format << " value " << c.value;
    }
}

TEST(ParameterValue, TextEntriesRenderTheirValueInEveryFormat) {
    for (int format : {0, 1, 2, 3, 4, 6}) {
        TextParameterValue entry("VOL001", "Volume", PARAM_NOT_SET, false,
                                 static_cast<OutputFormat>(format));
        EXPECT_EQ(entry.getDecodedValue(), "VOL001");
    }
}

TEST(ParameterValue, AccessorsReturnTheFieldsAndTheNameCanBeReplaced) {
    // The format is only stored here: getValue() returns the raw 600 although the entry is marked
    // as yes/no.
    IntegerParameterValue entry(600, "Sleep Mode Timer", PARAM_SLEEP_MODE_TIMER, false,
                                OUTPUT_YES_NO);
    EXPECT_EQ(entry.getParameterName(), "Sleep Mode Timer");
    EXPECT_EQ(entry.getParameterType(), PARAM_SLEEP_MODE_TIMER);
    EXPECT_FALSE(entry.isChangeable());
    EXPECT_EQ(entry.getParameterOutputFormat(), OUTPUT_YES_NO);
    EXPECT_EQ(entry.getValue(), 600);
    entry.setParameterName("Timer");
    EXPECT_EQ(entry.getParameterName(), "Timer");
}

// An entry kind the vector does not know how to copy.
class DerivedBoolValue : public BoolParameterValue {
  public:
    // The arguments are those of an ordinary bool entry, so only the dynamic type differs. A
    // dynamic_cast to BoolParameterValue would still accept it.
    DerivedBoolValue()
        : BoolParameterValue(true, "Derived", PARAM_COMPRESSION, true, OUTPUT_YES_NO) {}
};

// The changeable flags are true, false, true at positions 0, 1 and 2. Changing the order or a flag
// breaks the index tests below.
ParameterVector mixedList() {
    ParameterVector list;
    list.add(new BoolParameterValue(true, "Compression", PARAM_COMPRESSION, true, OUTPUT_YES_NO));
    list.add(new IntegerParameterValue(-5, "Block Size", PARAM_BLOCK_SIZE, false, OUTPUT_HEX));
    list.add(new TextParameterValue("VOL001", "Volume", PARAM_NOT_SET, true, OUTPUT_ON_OFF));
    return list;
}

TEST(ParameterVector, CountsAndIndexesByChangeableFlag) {
    ParameterVector list = mixedList();
    EXPECT_EQ(list.getParameterCount(), 3u);
    EXPECT_EQ(list.getChangeableParameterCount(), 2u);
    EXPECT_EQ(list.getNonChangeableParameterCount(), 1u);
    EXPECT_EQ(list.getIndexOfChangeableParameter(0), 0u);
    // The argument is a rank among the changeable entries and the result a position in the whole
    // list: rank 1 skips the entry at 1 and gives 2.
    EXPECT_EQ(list.getIndexOfChangeableParameter(1), 2u);
    // A rank with no entry, negative ones included, gives all bits set, so callers must compare
    // before using the result as an index.
    EXPECT_EQ(list.getIndexOfChangeableParameter(2), 0xFFFFFFFFu);
    EXPECT_EQ(list.getIndexOfChangeableParameter(-1), 0xFFFFFFFFu);
    EXPECT_EQ(list.getIndexOfNonChangeableParameter(0), 1u);
    EXPECT_EQ(list.getIndexOfNonChangeableParameter(1), 0xFFFFFFFFu);

    ParameterVector empty;
    EXPECT_EQ(empty.getParameterCount(), 0u);
    EXPECT_EQ(empty.getIndexOfChangeableParameter(0), 0xFFFFFFFFu);
    EXPECT_EQ(empty.getIndexOfNonChangeableParameter(0), 0xFFFFFFFFu);
    empty.clearAllParameters();
    EXPECT_EQ(empty.getParameterCount(), 0u);
}

template <typename T>
void expectSameEntry(ParameterValue* copy, ParameterValue* source) {
    ASSERT_NE(copy, source);
    auto* typedCopy = dynamic_cast<ParameterValueTemplate<T>*>(copy);
    auto* typedSource = dynamic_cast<ParameterValueTemplate<T>*>(source);
    // A pointer dynamic_cast gives null when the entry is of another kind, so this must stop the
    // helper before getValue() is called.
    ASSERT_NE(typedCopy, nullptr);
    ASSERT_NE(typedSource, nullptr);
    EXPECT_EQ(typedCopy->getValue(), typedSource->getValue());
    EXPECT_EQ(copy->getParameterName(), source->getParameterName());
    EXPECT_EQ(copy->getParameterType(), source->getParameterType());
    EXPECT_EQ(copy->isChangeable(), source->isChangeable());
    EXPECT_EQ(copy->getParameterOutputFormat(), source->getParameterOutputFormat());
}

TEST(ParameterVector, AssignmentMakesAnIndependentDeepCopyInOrder) {
    ParameterVector source = mixedList();
    ParameterVector copy;
    // Assignment has to drop this entry first; if it were kept, the count would be 4.
    copy.add(new BoolParameterValue(false, "Old", PARAM_SKIP_SYNC, true, OUTPUT_YES_NO));
    copy = source;
    ASSERT_EQ(copy.getParameterCount(), 3u);
    expectSameEntry<bool>(copy.getEntry(0), source.getEntry(0));
    expectSameEntry<win::LONG>(copy.getEntry(1), source.getEntry(1));
    expectSameEntry<std::string>(copy.getEntry(2), source.getEntry(2));

    // Were the entries shared, the new name would show up in the source, and clearing the copy
    // would take the source's entries with it.
    copy.getEntry(0)->setParameterName("Changed");
    copy.clearAllParameters();
    ASSERT_EQ(source.getParameterCount(), 3u);
    EXPECT_EQ(source.getEntry(0)->getParameterName(), "Compression");
    EXPECT_EQ(source.getEntry(2)->getDecodedValue(), "VOL001");

    ParameterVector constructed(source);
    ASSERT_EQ(constructed.getParameterCount(), 3u);
    expectSameEntry<win::LONG>(constructed.getEntry(1), source.getEntry(1));
}

TEST(ParameterVector, AssignmentLeavesOutUnknownKindsAndLogsTheNewCount) {
    ParameterVector source = mixedList();
    source.add(new DerivedBoolValue());
    ParameterVector copy;
    logger->setLogLevel(LOG_LEVEL_DEBUG);
    zektest::CaptureStdout out;
    copy = source;
    // The logger is shared between tests, so it is turned off before the checks. The logged 3 is
    // the count after copying, not the four entries of the source.
    logger->setLogLevel(LOG_LEVEL_OFF);
    EXPECT_EQ(copy.getParameterCount(), 3u);
    EXPECT_EQ(zektest::withoutTimes(out.lines()),
              std::vector<std::string>{"SCSI0000D ParameterVector::operator= 3 "});
}

TEST(ParameterVector, SelfAssignmentKeepsTheEntries) {
    ParameterVector list = mixedList();
    // Comparing the pointer later shows that the entries were left in place, neither cleared nor
    // rebuilt as copies.
    ParameterValue* first = list.getEntry(0);
    ParameterVector& alias = list;
    list = alias;
    ASSERT_EQ(list.getParameterCount(), 3u);
    EXPECT_EQ(list.getEntry(0), first);
    EXPECT_EQ(first->getDecodedValue(), "Yes");
}

}  // namespace
