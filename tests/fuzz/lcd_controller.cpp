// lcdsim's controller behind its serial front: any bytes (instructions and
// characters, CGRAM writes included), on every module size, keep the
// address counter and the display shift in range.
#include <stddef.h>
#include <stdint.h>

#include "sim/lcd/controller.h"
#include "sim/lcd/serial_front.h"
#include "tests/fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1)
        return 0;
    static const lcd::Geometry sizes[] = {{16, 2}, {20, 4}, {16, 1}, {40, 2}, {20, 2}, {80, 1}, {8, 1}, {16, 4}};
    lcd::Controller controller(sizes[bytes[0] % 8]);
    lcd::SerialFront front(controller);
    for (size_t i = 1; i < size; i++) {
        front.receive(bytes[i]);
        check(controller.addressCounter() < (controller.inCgram() ? 64 : 128));
        check(controller.shift() >= 0 && controller.shift() < controller.geometry().lineLength());
    }
    for (int a = 0; a < 128; a++)
        controller.ddram((uint8_t)a);
    return 0;
}
