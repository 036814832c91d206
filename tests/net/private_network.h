#pragma once
#include <string>

namespace nettest {

// A network of this test's own: the process (and all it starts from then
// on) moves into a new network namespace with its loopback up and a veth
// pair beside it (ser2net's resolver wants an address besides the
// loopback's). It goes when the process ends. "" once in it, else why it
// cannot be made (no right to make namespaces, no ip or nft).
std::string enterPrivateNetwork();

// Drops every TCP packet to or from `port` on the loopback, both ways, as a
// network partition does, until heal().
class Partition {
public:
    explicit Partition(int port);
    ~Partition() { heal(); }
    void heal();

private:
    bool active_ = true;
};

} // namespace nettest
