#pragma once
#include <memory>
#include <string>

#include "sim/board/link.h"
#include "sim/common/pty_line.h"

// The board on a pty pair of its own, in packet mode, so that it hears when
// the far end flushes its input.
class PtyLink : public Link {
public:
    // Nothing, with `error` filled, when no pty could be had.
    static std::unique_ptr<PtyLink> open(std::string& error);

    int fd() const override { return line_.master(); }
    LinkRead read(unsigned char* buf, size_t size) override;
    std::string farEnd() const override { return line_.path(); }
    std::string lineSettings() const override;
    void drain() override;

private:
    PtyLink() = default;
    sim::PtyLine line_;
};
