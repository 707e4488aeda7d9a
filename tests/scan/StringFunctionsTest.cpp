/*
 * Runs three text helpers over tables of literal cases: splitting at a delimiter, reading a
 * leading integer and matching a wildcard pattern. Rows are checked with EXPECT and print their
 * input, so a failing row does not hide the ones after it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "scan/ScanTexts.h"
#include "scan/StringFunctions.h"

namespace {

struct SplitCase {
    const char* text;
    char delimiter;
    std::vector<std::string> pieces;
};

// A delimiter closes a piece, and what follows the last one counts if it is not empty. So ":a:"
// gives "" and "a", and a lone ":" gives one empty piece.
TEST(SplitString, PiecesBetweenDelimiters) {
    const SplitCase cases[] = {
        {"a::b", ':', {"a", "", "b"}},
        {":a:", ':', {"", "a"}},
        {"", ':', {}},
        {"2 0 3 0", ' ', {"2", "0", "3", "0"}},
        {"1 0 3 ", ' ', {"1", "0", "3"}},
        {"H1--B0", '-', {"H1", "", "B0"}},
        {"abc", ':', {"abc"}},
        {":", ':', {""}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(splitString(c.text, c.delimiter), c.pieces) << '"' << c.text << '"';
}

struct NumberCase {
    const char* text;
    long long value;
};

// Reading stops at the first character that does not fit: "0X1F" is 0 because the hexadecimal
// prefix is taken with a small x. Numbers beyond long long are held at its limits.
TEST(ParseIntegerValue, ReadsTheLeadingNumber) {
    const NumberCase cases[] = {
        {"12abc", 12},
        {"0x1F", 31},
        {"0X1F", 0},
        {"abc", 0},
        {"-5", -5},
        {" 7", 7},
        {"", 0},
        {"0x", 0},
        {"99999999999999999999", LLONG_MAX},
        {"-99999999999999999999", LLONG_MIN},
        {"0xFFFFFFFFFFFFFFFFFF", LLONG_MAX},
        {"4294967295", 4294967295LL},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(parseIntegerValue(c.text), c.value) << '"' << c.text << '"';
}

struct PatternCase {
    const char* text;
    const char* pattern;
    bool matches;
};

// '*' takes any run, also an empty one or one with '/' in it. "abcbcd" fits "a*bcd" only if the
// star gives up the first "bc" and takes it as its own run.
TEST(MatchWildcardPattern, MatchesTheWholeText) {
    const PatternCase cases[] = {
        {"2 0 3 0", "* * * *", true},
        {"2 0 3", "* * * *", false},
        {"   ", "* * * *", true},
        {"H2-B0-T3-L0", "H*-B*-T*-L*", true},
        {"H2-B0-T3", "H*-B*-T*-L*", false},
        {"h2-B0-T3-L0", "H*-B*-T*-L*", false},
        {"/dev/scsi/x/c2t3d0", "/dev/scsi/*/c*t*d*", true},
        {"/dev/scsi/a/b/c2t3d0", "/dev/scsi/*/c*t*d*", true},
        {"/dev/sg3", "/dev/sg*", true},
        {"/dev/sg", "/dev/sg*", true},
        {"/dev/sd3", "/dev/sg*", false},
        {"abcbcd", "a*bcd", true},
        {"abcbce", "a*bcd", false},
        {"ab", "a?", true},
        {"a", "a?", false},
        {"", "*", true},
        {"", "", true},
        {"x", "", false},
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(zek::matchWildcardPattern(c.text, c.pattern, '*', '?'), c.matches)
            << '"' << c.text << "\" against \"" << c.pattern << '"';
}

}  // namespace
