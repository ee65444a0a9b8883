// The shared texts' placeholder rule against Qt's own: a translation may order, repeat or
// leave out markers, and the window (through Arg) must read it as QString::arg always did.

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "window/outcome_texts.h"

namespace {

struct Case {
    const char* pattern;
    std::vector<std::string> args;
};

const Case kCases[] = {
    {"%1 was read as %2", {"m1", "1,5"}},
    {"%2 として %1", {"m1", "0"}},        // the markers in the other order
    {"%1, %2", {"m1 = 0", "m2 = %1"}},    // an argument with a marker of its own stays
    {"%1%1 %2", {"a", "b"}},              // a marker twice
    {"%L1 and %2", {"a", "b"}},           // the locale form
    {"%3 then %5", {"a", "b"}},           // the lowest markers, whatever their numbers
    {"%10 %2", {"ten", "two"}},           // two digits
    {"%1 %2 %3", {"a", "b"}},             // a marker beyond the arguments stays
    {"100% of %1", {"x"}},                // a % that is no marker
    {"%1.", {"m1 wurde als 0 gelesen"}},  // one argument
    {"%0 %1", {"zero", "one"}},           // Qt takes %0 too
    {"no marker", {"x"}},
};

TEST(Arg, AsQStringArg) {
    for (const Case& c : kCases) {
        QString qt = QString::fromUtf8(c.pattern);
        if (c.args.size() == 1) {
            qt = qt.arg(QString::fromStdString(c.args[0]));
        } else {
            qt = qt.arg(QString::fromStdString(c.args[0]), QString::fromStdString(c.args[1]));
        }
        const std::string ours = c.args.size() == 1
                                     ? vantorel::Arg(c.pattern, {c.args[0]})
                                     : vantorel::Arg(c.pattern, {c.args[0], c.args[1]});
        EXPECT_EQ(ours, qt.toStdString()) << c.pattern;
    }
}

}  // namespace
