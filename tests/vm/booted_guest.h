#pragma once
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "tests/dos/line_peer.h"
#include "tests/vm/guest.h"

namespace vmtest {

// One guest for a whole test suite: booting costs seconds under emulation,
// so the suite's cases run one after the other on the same guest.
class BootedGuest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static std::unique_ptr<Guest> guest;
};

// Starts `program` (a loader) on `device` as run `tag`; true once it has
// set up the line and shown so: the report with COM1 set and the other
// ports empty, then its two line breaks.
bool startLoader(Guest& guest, const std::string& program, const std::string& device, const std::string& tag);

// One run of the loader on `device`, the board on `line` talking from just
// before the start until after the line is set up; a key ends the run, as
// no prompt comes. Whatever the board gets back meanwhile is an echo: the
// number of those bytes.
size_t runWhileTalking(Guest& guest, dostest::LinePeer& line, const std::string& device, const std::string& tag);

// The loader's file as the board must receive it (LF line ends).
std::string loadFile();

} // namespace vmtest
