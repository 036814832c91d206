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

// One run of the loader on `device`, the board on `line` talking from just
// before the start until after the line is set up; a key ends the run, as
// no prompt comes. Whatever the board gets back is an echo.
void runWhileTalking(Guest& guest, dostest::LinePeer& line, const std::string& device, const std::string& tag);

// The loader's file as the board must receive it (LF line ends).
std::string loadFile();

// What the programs show once the line is set up, with COM1 set and the
// other ports empty: the report, then the loader's two line breaks.
extern const char* const setUpOneLine;

} // namespace vmtest
