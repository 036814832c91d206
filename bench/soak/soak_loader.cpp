#include "bench/soak/soak_loader.h"

SoakLoader::SoakLoader()
{
    line.makeRaw();
    drive_.write("file.hex", "");
    process_ = std::make_unique<harness::Process>("hexsend-9600", console,
        std::map<std::string, std::string>{{"COM1", line.path()}, {"DRIVE_D", drive_.path()}});
}

int SoakLoader::finish()
{
    console.type("k");
    // Its screen is read meanwhile, so that it never waits on a full terminal.
    long long end = harness::monotonicUs() + 5000000;
    while (process_->running() && harness::monotonicUs() < end)
        console.settle(1);
    return process_->wait(0);
}
