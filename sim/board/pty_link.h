#pragma once
#include <memory>
#include <string>

#include "sim/board/link.h"

class PtyLink : public Link {
public:
    // Nothing, with `error` filled, when no pty could be had.
    static std::unique_ptr<PtyLink> open(std::string& error);
    ~PtyLink() override;

    int fd() const override { return master_; }
    LinkRead read(unsigned char* buf, size_t size) override;
    std::string farEnd() const override { return slavePath_; }
    std::string lineSettings() const override;
    void drain() override;

private:
    PtyLink() = default;
    int master_ = -1;
    // Held open by the board itself: a program that closes the line and opens
    // it again finds it as it left it, and the master never sees a hang-up.
    int slave_ = -1;
    std::string slavePath_;
};
