#include "platform/common/lines/net/held_input.h"

#include "platform/common/lines/net/net_texts.h"

bool HeldInput::add(std::string data)
{
    if (next_ > 0) {
        held_.erase(0, next_);
        next_ = 0;
    }
    size_t room = netText::heldBound - held_.size();
    if (data.size() <= room)
        held_ += data;
    else
        held_.append(data, 0, room);
    if (data.size() <= room || overrun_)
        return false;
    overrun_ = true;
    return true;
}

bool HeldInput::take(unsigned char& byte)
{
    if (empty())
        return false;
    byte = (unsigned char)held_[next_++];
    return true;
}
