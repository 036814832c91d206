#include "platform/common/files/dos_path_stand_in.h"

#include "platform/common/files/dos_path_rules.h"

namespace {

const char* standsFor = 0;
const char* standIn = 0;

} // namespace

void setDosPathStandIn(const char* dosPath, const char* hostPath)
{
    standsFor = dosPath;
    standIn = hostPath;
}

const char* dosPathStandIn(const char* dosPath)
{
    return standsFor && sameDosName(dosPath, standsFor) ? standIn : 0;
}
